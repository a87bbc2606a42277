// Short hint messages.
#include "game/screens/MenuMessage.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "game/app/LoadingScene.h"
#include "game/data/SResManage.h"

// Shows one of three hint pictures for 0.9 seconds. toHint picks a parent, builds the message and
// starts its actions, while init installs the listener that claims touches until the message
// removes itself.
MenuMessage* MenuMessage::create() {
    auto* message = new MenuMessage();
    if (message->init()) {
        message->autorelease();
        return message;
    }
    delete message;
    return nullptr;
}

bool MenuMessage::init() {
    if (!MenuLayer::init()) return false;
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    // The priority follows the node's place in the scene graph, so the z order of 1000 given in
    // toHint puts this listener ahead of lower siblings.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    return true;
}

void MenuMessage::toHint(int kind, engine::Node* parent) {
    static const char* const kTemplates[] = {"Image_jinbibuzu", "Image_goumaichenggong", "Image_yinbibuzu"};
    // Guards the table lookup below: kind 3 reads index 2, the last entry, and any other number
    // shows nothing.
    if (kind < 1 || kind > 3) return;
    if (!parent) parent = LoadingScene::getRunningLayer();
    if (!parent) parent = engine::Director::getInstance()->getRunningScene();
    if (!parent) return;
    MenuMessage* message = create();
    message->setTag(kTag);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // A layer is placed by its lower left corner: its origin goes to the screen centre.
    message->setPosition(parent->convertToNodeSpace(engine::Vec2(win.width / 2, win.height / 2)));
    // Without the picture the message is still added, empty, and holds touches for its full time.
    if (engine::ui::Widget* picture = SResManage::getTempImage(kTemplates[kind - 1])) {
        picture->setPosition(engine::Vec2::ZERO);
        picture->setScale(0.1f);
        message->addChild(picture);
        // Full size is reached after 0.4 s, which leaves half a second to read the hint before it
        // is removed.
        picture->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(0.4, 1.0f)));
    }
    message->runAction(engine::Sequence::create(engine::DelayTime::create(0.9), engine::RemoveSelf::create()));
    parent->addChild(message, 1000);
}
