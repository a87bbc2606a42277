// The particle widget's options.
#include "game/widgets/CustomParticleWidgetReader.h"

#include "engine/ui/LayoutReader.h"
#include "game/widgets/CustomParticleWidget.h"

// Hands a layout's particle file name to the particle widget, through one shared reader made on
// first use and kept for the run.
CustomParticleWidgetReader* CustomParticleWidgetReader::getInstance() {
    static CustomParticleWidgetReader* reader = new CustomParticleWidgetReader();
    return reader;
}

void CustomParticleWidgetReader::setProperties(const std::string&, engine::ui::Widget* widget,
                                               const nlohmann::json& options) {
    // Another widget type, options that are no object, or a missing or non-string name leave the
    // widget as it is.
    auto* particleWidget = dynamic_cast<CustomParticleWidget*>(widget);
    if (!particleWidget || !options.is_object()) return;
    auto it = options.find("PlistFile");
    if (it == options.end() || !it->is_string()) return;
    particleWidget->setParticlePlist(engine::ui::LayoutReader::getInstance().getFilePath() + it->get<std::string>());
}
