// The game's custom widget types, and the texts of layouts.
#include "game/widgets/CustomManage.h"

#include "engine/base/Log.h"
#include "engine/ui/LayoutReader.h"
#include "game/data/SXmlManage.h"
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
    // A layout's texts by id come from the text table, in the player's language.
    engine::ui::LayoutReader::getInstance().setTextLookup([](const std::string& id) {
        std::optional<std::string> text = SXmlManage::findWord(id);
        if (!text) engine::logOnce("layout-text:" + id, "xml/word.xml has no text \"" + id + "\" for a layout");
        return text;
    });
}
