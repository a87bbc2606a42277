// The title scene and the first load of the run.
#include "game/app/BeginScene.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/View.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionScene.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Widget.h"
#include "game/app/LoadingScene.h"
#include "game/app/VersionManager.h"
#include "game/board/GameLayer.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/SPlatformMethod.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/screens/ShopScene.h"
#include "game/widgets/ButtonArmature.h"
#include "game/widgets/GameParticle.h"

using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

// Runs the title from the first logo to the choice of a mode. onEnter() either shows a logo or
// goes directly to toLoading(), which builds the stage once; on the first visit update() then
// counts frames while firstLoadStep() loads shared resources at chosen counts, and initBegin()
// finally reveals the buttons. buttonEvent() turns a released button into a target for the loading
// screen. The static isinit carries over to later titles, whose toLoading() calls initBegin() at
// once. A startLevel set beforehand makes initBegin() leave for that level without waiting for a
// touch.
BeginScene* BeginScene::beginScene = nullptr;
bool BeginScene::isinit = false;
int BeginScene::startLevel = 0;

namespace {
constexpr int kLogoTag = 77;
constexpr const char* kLayoutFile = "ui_zhujiemian.ExportJson";
// Where the title layout puts the campaign and endless buttons, for a title without its layout.
constexpr float kCampaignButtonY = 480;
constexpr float kEndlessButtonY = 346;

// Building the loading scene already resets the shared loading layer for the target, so its count
// starts from 0 for this switch. Whatever the target needs, such as the level number, is set
// before the call.
void goTo(int target) {
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(1.0, LoadingScene::scene(target)));
}
}  // namespace

// When the layer cannot be made, the caller still gets a scene, only an empty one.
engine::Scene* BeginScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (BeginScene* layer = create()) scene->addChild(layer);
    return scene;
}

// On success the layer is autoreleased, so the caller has to add it to a parent or retain it for
// it to outlive the current frame. A layer whose init() failed was never autoreleased and is
// deleted directly.
BeginScene* BeginScene::create() {
    auto* layer = new BeginScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

BeginScene::~BeginScene() {
    // A newer title may have entered before this one is destroyed. The pointer then belongs to the
    // newer one and must be left alone.
    if (beginScene == this) beginScene = nullptr;
}

bool BeginScene::init() { return Layer::init(); }

// Entering can happen more than once for one layer. The static pointer is renewed each time, but a
// title already built returns before a second logo or build can start.
void BeginScene::onEnter() {
    Layer::onEnter();
    beginScene = this;
    if (built) return;
    // The shared load was started by an earlier title of this run, so the logo, the splash and the
    // event at the end are all skipped.
    if (isinit) {
        toLoading();
        return;
    }
    const std::string& channel = VersionManager::ChannelName;
    // The channel name doubles as the picture's file name: "dianxin" shows dianxin.png. If the
    // picture cannot be loaded, the white sheet still stands for its second and the chain goes on.
    if (channel == "yingyonghui" || channel == "dianxin") {
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        auto* splash = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255));
        if (auto* picture = engine::Sprite::create(channel + ".png")) {
            picture->setPosition(win.width / 2, win.height / 2);
            splash->addChild(picture);
        }
        addChild(splash, 100);
        // The logo is put up before the splash removes itself, so the title's empty stage does not
        // show between the two.
        splash->runAction(engine::Sequence::create(engine::DelayTime::create(1.0),
                                                   engine::CallFunc::create([this] { showLogo(); }),
                                                   engine::RemoveSelf::create()));
    } else if (channel == "ios") {
        toLoading();
    } else {
        showLogo();
    }
    UMClickAgent::UMOnEvent("gamestep3", "jinru");
}

// The logo is a black cover over the stage. The title is built beneath it when the half second is
// over, and only then does the cover go, so the slow build is not seen piece by piece.
void BeginScene::showLogo() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    auto* logo = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255));
    auto* swallow = engine::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    // Returning true claims the touch, and swallowing keeps it from listeners underneath. The
    // listener is tied to the logo node, so it goes away together with the logo.
    swallow->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, logo);
    if (auto* picture = engine::Sprite::create("vkr.png")) {
        picture->setPosition(win.width / 2, win.height / 2);
        logo->addChild(picture);
    }
    addChild(logo, 100, kLogoTag);
    logo->runAction(engine::Sequence::create(engine::DelayTime::create(0.5),
                                             engine::CallFunc::create([this] { toLoading(); }),
                                             engine::RemoveSelf::create()));
}

// Builds the stage from back to front: cover picture, clouds, grass, then the layout with its
// buttons. A picture, animation or layout that fails to load is left out and the rest is still
// built, so later code has to test these pointers before using them.
void BeginScene::toLoading() {
    if (built) return;
    built = true;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (auto* coverPicture = engine::Sprite::create("fengmian.jpg")) {
        // Anchored at its top middle, the picture hangs from the window's top edge, so a
        // difference in height shows at the bottom.
        coverPicture->setAnchorPoint(Vec2(0.5f, 1));
        coverPicture->setPosition(win.width / 2, win.height);
        addChild(coverPicture);
    }
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/dfengmian.ExportJson");
    clouds = engine::Armature::create("dfengmian");
    if (clouds) {
        clouds->setPosition(win.width / 2, win.height / 2);
        clouds->getAnimation()->play("baiyun");
        // Starting and then pausing holds the animation in its opening pose until initBegin()
        // resumes it.
        clouds->getAnimation()->pause();
        addChild(clouds);
    }
    engine::Sprite* grass = engine::Sprite::create("caodi.png");
    if (grass) {
        grass->setPosition(win.width / 2, win.height / 4);
        addChild(grass);
    }
    layout = engine::ui::LayoutReader::getInstance().widgetFromJsonFile(kLayoutFile);
    if (layout) {
        // The layout covers the window, whatever its height; its parts keep to the top or bottom.
        layout->setContentSize(win);
        addChild(layout);
    } else {
        engine::log("BeginScene: %s cannot be read; the start buttons stand on the title by themselves", kLayoutFile);
    }
    Widget* holder = layout ? Helper::seekWidgetByName(layout, "Panel_18") : nullptr;
    // The layout's image only marks a spot. It is hidden, and its anchor point is carried through
    // world space into the holder's own coordinates, because the two may have different parents.
    if (Widget* place = layout ? Helper::seekWidgetByName(layout, "Image_donghua") : nullptr) {
        place->setVisible(false);
        cover = engine::Armature::create("dfengmian");
        if (cover && holder) {
            cover->setPosition(holder->convertToNodeSpace(place->convertToWorldSpaceAR(Vec2::ZERO)));
            cover->getAnimation()->play("fengmian");
            cover->getAnimation()->pause();
            holder->addChild(cover);
        }
    }
    engine::View* view = engine::Director::getInstance()->getView();
    // Exact comparison works here because dividing equal proportions rounds to the same float: 640
    // / 960 gives precisely 2.0f / 3.0f. A frame of 641 x 960 matches neither shape. Without a
    // view the ratio is 0, which matches neither as well.
    const float ratio = view ? view->getFrameSize().width / view->getFrameSize().height : 0;
    const bool twoThirds = ratio == 2.0f / 3.0f, threeQuarters = ratio == 3.0f / 4.0f;
    if (twoThirds && cover) cover->setScale(0.9f);
    // The ground and the grass are stretched in proportion to a 640-wide window; a window 768 wide
    // gives a scale of 1.2.
    if (threeQuarters) {
        if (Widget* ground = layout ? Helper::seekWidgetByName(layout, "ditu") : nullptr)
            ground->setScale(win.width / 640);
        if (grass) grass->setScale(win.width / 640);
    }
    // All the title's buttons share one handler, which tells them apart by widget name. A null
    // button is accepted, so callers can pass on a failed lookup.
    auto wire = [this](Widget* button) {
        if (!button) return;
        button->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { buttonEvent(sender, static_cast<int>(type)); });
    };
    // "kaishi" is the campaign button and takes the place of Image_kaishi; "kaishi1" is the
    // endless one and takes that of Image_kaishi_0. Without the placeholder the fixed heights 480
    // and 346 are used, and without the holder the button hangs on the title layer itself.
    for (const char* name : {"kaishi", "kaishi1"}) {
        Widget* place =
            layout ? Helper::seekWidgetByName(layout, std::string(name) == "kaishi" ? "Image_kaishi" : "Image_kaishi_0")
                   : nullptr;
        if (place) place->setVisible(false);
        ButtonArmature* button = ButtonArmature::create("dfengmian", name, "", "");
        if (!button) continue;
        // initBegin() finds the button by this name and buttonEvent() chooses its action by it, so
        // the three places must agree.
        button->setName(name);
        button->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        const bool campaign = std::string(name) == "kaishi";
        const Vec2 usual(win.width / 2, campaign ? kCampaignButtonY : kEndlessButtonY);
        engine::Node* parent = holder ? static_cast<engine::Node*>(holder) : this;
        // Both the placeholder's position and the fallback are world points, so one conversion
        // serves whichever parent was chosen.
        button->setPosition(parent->convertToNodeSpace(place ? place->convertToWorldSpaceAR(Vec2::ZERO) : usual));
        if (twoThirds || threeQuarters) button->setScale(0.9f);
        // Stays hidden, and so out of the player's reach, until initBegin() has been called.
        button->setVisible(false);
        parent->addChild(button, 2);
        wire(button);
    }
    if (Widget* feedback = layout ? Helper::seekWidgetByName(layout, "Button_fankui") : nullptr) {
        feedback->setVisible(false);
        wire(feedback);
    }
    // Remains hidden on most channels: initBegin() shows it for "dianxin" alone.
    if (Widget* portal = layout ? Helper::seekWidgetByName(layout, "Button_gengduoyouxi") : nullptr) {
        portal->setVisible(false);
        wire(portal);
    }
    counter = 0;
    if (Widget* frame = layout ? Helper::seekWidgetByName(layout, "Image_jindu") : nullptr) {
        // The cast gives null when the named widget is not a loading bar. showProgress() then does
        // nothing, while the load itself goes on as usual.
        progressBar = dynamic_cast<engine::ui::LoadingBar*>(Helper::seekWidgetByName(frame, "ProgressBar_jindu"));
    }
    if (progressBar) {
        if (Widget* sparkle = Helper::seekWidgetByName(progressBar, "Widget_lizi")) sparkle->setVisible(false);
    }
    showProgress();
    // No frames need counting when the shared resources were dealt with earlier, so the title is
    // ready within this same call.
    if (isinit) {
        initBegin();
        return;
    }
    isinit = true;
    scheduleUpdate();
}

void BeginScene::showProgress() {
    if (!progressBar) return;
    progressBar->setPercent(static_cast<float>(counter));
    if (Widget* sparkle = Helper::seekWidgetByName(progressBar, "Widget_lizi")) {
        // The sparkle follows the filled end of the bar: with a bar 600 wide and a count of 25 it
        // stands at 150.
        sparkle->setPositionX(progressBar->getContentSize().width * counter / 100);
    }
}

// The count rises before the test, so calls 1 to 100 each do a load step and move the bar, and
// call 101 ends the load. At 60 frames a second that takes at least about 1.7 seconds.
void BeginScene::update(float) {
    ++counter;
    if (counter > 100) {
        unscheduleUpdate();
        initBegin();
        return;
    }
    firstLoadStep();
    showProgress();
}

// The work is spread over separate counts so that the bar can be redrawn between batches. Counts
// without a case do nothing, and a case placed above 100 would not be reached.
void BeginScene::firstLoadStep() {
    engine::ArmatureDataManager* animations = engine::ArmatureDataManager::getInstance();
    auto load = [animations](std::initializer_list<const char*> names) {
        for (const char* name : names)
            animations->addArmatureFileInfo(std::string("animation/") + name + ".ExportJson");
    };
    switch (counter) {
        case 10:
            load({"daoju1", "dchongwu"});
            break;
        case 15:
            load({"guanka_paizhi", "tongguan"});
            break;
        case 20:
            load({"jiaoxueshoushi", "anniu", "jiazai", "xinpai2"});
            break;
        case 30:
            load({"ddaditu", "djiangpai", "yaogan", "fuhuotexiao", "lvmaozi"});
            break;
        case 40:
            for (const char* record : {"animation/effect/fuhuoshengcheng.pqxe", "animation/effect/chuizhi.pqxe",
                                       "animation/effect/hecheng.pqxe"}) {
                GameParticle::getPlist(record);
            }
            break;
        case 60:
            // Has to be done before the buttons appear, because buttonEvent() reads the login
            // count from this profile.
            SAdminister::getInstance()->initGame();
            break;
        case 70:
            for (const char* effect : {"yidong", "xx1", "xx2", "xx3"}) MusicManage::loadEffect(effect);
            for (int i = 1; i <= 12; ++i) MusicManage::loadEffect("hecheng_" + std::to_string(i));
            break;
        case 80:
            GameLayer::initTileds();
            break;
        case 90:
            ShopScene::initShopData();
            break;
        default:
            break;
    }
}

// Reached either from update() after the first load or directly from toLoading() on a later visit.
// It assumes the stage is built, since it looks the buttons up by name.
void BeginScene::initBegin() {
    if (clouds) clouds->getAnimation()->resume();
    if (cover) cover->getAnimation()->resume();
    // The search starts at the title layer rather than the layout, because the start buttons are
    // direct children of the layer when there is no layout or holder.
    for (const char* name : {"Button_fankui", "kaishi1", "kaishi"}) {
        if (Widget* w = Helper::seekWidgetByName(this, name)) w->setVisible(true);
    }
    if (layout) {
        if (VersionManager::ChannelName == "dianxin") {
            if (Widget* portal = Helper::seekWidgetByName(layout, "Button_gengduoyouxi")) portal->setVisible(true);
        }
        if (Widget* frame = Helper::seekWidgetByName(layout, "Image_jindu")) frame->setVisible(false);
    }
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back) SPlatformMethod::sdkExit();
    };
    // Bound to this layer, so the Back key asks to exit only while the title is there to receive
    // it.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    MusicManage::playMusic("music/BGM.mp3", true);
    // The request is cleared before leaving, otherwise the next title would open the same level
    // again. The level is set before goTo() because the loading screen builds its board for the
    // current level.
    if (startLevel > 0) {
        const int level = startLevel;
        startLevel = 0;
        MusicManage::stopMusic(true);
        LevelManage::getInstance()->setLevel(level);
        goTo(LoadingScene::kLevel);
    }
}

void BeginScene::buttonEvent(engine::Ref* sender, int type) {
    // Only a touch released on the button counts; presses, moves and cancelled touches are
    // ignored.
    if (type != static_cast<int>(Widget::TouchEventType::ENDED)) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    // A sender that is not a widget gets an empty name, which matches none of the branches.
    const std::string name = widget ? widget->getName() : std::string();
    if (name == "kaishi" || name == "kaishi1" || name == "Button_fankui") MusicManage::stopMusic(true);
    if (name == "kaishi") {
        // A fresh install goes straight into level 1; from then on the campaign starts on the map.
        LevelManage* levels = LevelManage::getInstance();
        // Both conditions must hold: a player on the second login, or one who has already reached
        // level 2, is sent to the map instead.
        if (SAdminister::getInstance()->getLoginCount() == 1 && levels->getMaxLevel() == 1) {
            UMClickAgent::UMOnEvent("gamestep3", "dianjikaishi");
            levels->setLevel(1);
            goTo(LoadingScene::kLevel);
        } else {
            goTo(LoadingScene::kMap);
        }
    } else if (name == "kaishi1") {
        goTo(LoadingScene::kEndless);
    } else if (name == "Button_fankui") {
        SPlatformMethod::feedback();
    } else if (name == "Button_gengduoyouxi") {
        SPlatformMethod::sdkBBS();
    }
    MusicManage::playEffect("anjian");
}
