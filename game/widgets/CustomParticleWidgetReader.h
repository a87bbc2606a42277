// Reads the particle widget's options from a layout file.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Ref.h"

namespace engine::ui {
class Widget;
}

class CustomParticleWidgetReader : public engine::Ref {
public:
    static CustomParticleWidgetReader* getInstance();
    // "PlistFile", relative to the layout file's folder, becomes the widget's effect.
    virtual void setProperties(const std::string& classType, engine::ui::Widget* widget, const nlohmann::json& options);

private:
    CustomParticleWidgetReader() = default;
};
