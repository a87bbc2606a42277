// The game's custom widget types.
#include "game/widgets/CustomManage.h"

#include "engine/ui/LayoutReader.h"
#include "game/widgets/CustomParticleWidget.h"
#include "game/widgets/CustomParticleWidgetReader.h"

CustomManage* CustomManage::getInstance() {
    static CustomManage* manage = new CustomManage();
    return manage;
}

void CustomManage::init() {
    engine::ui::LayoutReader::getInstance().registerCustomType(
        "CustomParticleWidget", &CustomParticleWidget::createInstance,
        [](const std::string& type, engine::ui::Widget* widget, const nlohmann::json& options) {
            CustomParticleWidgetReader::getInstance()->setProperties(type, widget, options);
        });
}
