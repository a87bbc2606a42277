// Template widgets and their copies.
#include "game/data/SResManage.h"

#include "engine/base/Log.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"

// Keeps one loaded layout as a store of templates and hands out clones of its named children,
// which leaves the originals in place. After a failed load tempImage is still null, so the next
// getTempImage call tries again.
engine::ui::Widget* SResManage::tempImage = nullptr;

void SResManage::initRes() {
    if (tempImage) return;
    tempImage = engine::ui::LayoutReader::getInstance().widgetFromJsonFile("ui_daojuicon.ExportJson");
    // The static pointer holds no reference by itself; this retain is what keeps the root alive
    // between calls.
    if (tempImage) tempImage->retain();
}

engine::ui::Widget* SResManage::getTempImage(const std::string& name) {
    if (!tempImage) initRes();
    if (!tempImage) return nullptr;
    auto* model = dynamic_cast<engine::ui::Widget*>(tempImage->getChildByName(name));
    if (!model) {
        engine::logOnce("template:" + name, "ui_daojuicon.ExportJson has no template widget \"" + name + "\"");
        return nullptr;
    }
    return model->clone();
}
