// A touchable widget whose face is a skeletal animation: pressing switches its movement, or,
// without a pressed movement, gives the usual grow-and-shrink feedback.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Armature;
}

class ButtonArmature : public engine::ui::Widget {
public:
    static ButtonArmature* create(engine::Armature* armature, const std::string& normal, const std::string& pressed,
                                  const std::string& disabled);
    // Makes the face from the loaded animation data; null when the armature is unknown.
    static ButtonArmature* create(const std::string& armatureName, const std::string& normal,
                                  const std::string& pressed, const std::string& disabled);
    ~ButtonArmature() override;

    using engine::ui::Widget::init;
    virtual bool init(engine::Armature* armature, const std::string& normal, const std::string& pressed,
                      const std::string& disabled);
    virtual void loadButton(engine::Armature* armature, const std::string& normal, const std::string& pressed,
                            const std::string& disabled);
    virtual void setArmatureFrame(const std::string& normal, const std::string& pressed, const std::string& disabled);
    // The face's bounding box in the button's space.
    virtual engine::Rect rect() const;
    virtual engine::Armature* getArmature() const { return armature; }
    virtual void setArmature(engine::Armature* face);

protected:
    ButtonArmature() = default;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

private:
    engine::Armature* armature = nullptr;  // retained
    std::string normal;
    std::string pressed;
    std::string disabled;
};
