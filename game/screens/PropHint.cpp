// The first-use prop description.
#include "game/screens/PropHint.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/core/Director.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"
#include "game/data/SResManage.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"

using engine::ui::Widget;

// Covers the window with a dark touchable layer and shows one prop's description in its middle.
// After create, setHint has to be called with the bar button; it blocks that button and fills the
// panel from the prop table. A touch released on the cover leads to close, which gives the button
// back and removes the hint.
PropHint* PropHint::create() {
    auto* hint = new PropHint();
    if (hint->init()) {
        hint->autorelease();
        return hint;
    }
    delete hint;
    return nullptr;
}

bool PropHint::init() {
    if (!Layout::init()) return false;
    setContentSize(engine::Director::getInstance()->getWinSize());
    setBackGroundColorType(BackGroundColorType::SOLID);
    setBackGroundColor(engine::Color3B(0, 0, 0));
    // 180 of 255 leaves the game faintly visible, at about 70 percent black.
    setBackGroundColorOpacity(180);
    setTouchEnabled(true);
    addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) close();
    });
    return true;
}

void PropHint::setHint(Widget* propButton) {
    button = propButton;
    if (button) button->setTouchEnabled(false);
    Widget* panel = SResManage::getTempImage("Image_daojushuoming");
    // Without the panel the dark cover stays up alone, and a touch still closes it and frees the
    // button.
    if (!panel) return;
    SXml* table = SXmlManage::getInstance()->createXml("xml/daoju.xml");
    static const std::string kEmpty;
    const std::string& text = table && button ? table->getStringFoyID(button->getTag(), "firsthint", kEmpty) : kEmpty;
    if (auto* info = dynamic_cast<engine::ui::Text*>(engine::ui::Helper::seekWidgetByName(panel, "Label_info"))) {
        info->setString(text);
    }
    panel->setPosition(engine::Vec2(getContentSize().width / 2, getContentSize().height / 2));
    panel->setScale(0.1f);
    addChild(panel);
    panel->runAction(engine::ScaleTo::create(0.3, 1.0f));
}

// Touch is given back to the button here, so the hint has to go through close rather than be
// removed directly. The cover disappears at once but lives on for 0.1 seconds; the flag ignores a
// second call in that time.
void PropHint::close() {
    if (closing) return;
    closing = true;
    if (button) {
        button->setTouchEnabled(true);
        button->setLocalZOrder(1);
    }
    setVisible(false);
    runAction(engine::Sequence::create(engine::DelayTime::create(0.1), engine::RemoveSelf::create()));
}
