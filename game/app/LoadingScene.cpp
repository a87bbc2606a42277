// The loading screen and the frame-by-frame build of the next screen.
#include "game/app/LoadingScene.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "game/app/BeginScene.h"
#include "game/app/GameScene.h"
#include "game/board/GameLayer.h"
#include "game/bridge/AdvertisementManage.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"
#include "game/screens/MapScene.h"

// Swaps one screen for another through a single layer that is reused for each load. scene() moves
// that layer into a fresh scene and resets it, onEnter() starts the frame updates, and step() does
// a piece of the work for the target at certain counts. The next screen waits in prepared, which
// owns a reference, until update() puts it on stage. The steps depend on their order, since later
// ones work on the game scene made at count 60.
LoadingScene* LoadingScene::s_loadingScenes = nullptr;

namespace {
// Gives null for no scene and for a title or map scene, so callers can use the result as the test
// for a game in the making.
GameScene* preparedGame(engine::Scene* scene) { return dynamic_cast<GameScene*>(scene); }
}  // namespace

// The layer is created on first use and not autoreleased, so the static pointer keeps its own
// reference and the layer survives leaving each scene.
LoadingScene* LoadingScene::getLoading() {
    if (!s_loadingScenes) {
        s_loadingScenes = new LoadingScene();
        s_loadingScenes->init();
    }
    return s_loadingScenes;
}

engine::Scene* LoadingScene::scene(int target) {
    LoadingScene* loading = getLoading();
    // A node can have only one parent, so the layer leaves its last scene first. Passing false
    // keeps the spinner's running animation, which init() starts just once.
    loading->removeFromParentAndCleanup(false);
    loading->reset(target);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(loading);
    return scene;
}

engine::Node* LoadingScene::getRunningLayer() {
    if (!s_loadingScenes) return nullptr;
    if (s_loadingScenes->target == kMap) return MapScene::_oneself;
    if (s_loadingScenes->target == kLevel) return GameLayer::getGameLayer();
    return nullptr;
}

bool LoadingScene::init() {
    if (!Layer::init()) return false;
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/jiazai.ExportJson");
    spinner = engine::Armature::create("jiazai");
    if (spinner) {
        spinner->getAnimation()->playWithIndex(0);
        addChild(spinner);
    }
    // A long hint wraps, centred, inside the window's width less a margin on each side. It hangs
    // from its top edge, so its first line sits where a one-line hint does, 70 below the centre,
    // and further lines go down, away from the spinner.
    hint =
        engine::Label::createWithSystemFont("", "Arial", kHintSize, engine::Size::ZERO, engine::TextHAlignment::CENTER);
    if (hint) {
        hint->setAnchorPoint(engine::Vec2(0.5f, 1));
        addChild(hint);
    }
    return true;
}

void LoadingScene::layOut() {
    // The one loading layer outlives the screens; the window may have changed shape since the last.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setContentSize(win);
    if (spinner) spinner->setPosition(win.width / 2, win.height / 2);
    if (hint) {
        // The width leaves 30 free on both sides, 580 of 640, and height 0 lets the text grow by
        // as many lines as it needs.
        hint->setDimensions(win.width - 2 * kHintMargin, 0);
        // The position is the label's top edge. Half a line, 30 * 1.2 / 2 = 18, is added, so the
        // edge lies 52 below the centre and the first line's middle lies 70 below.
        hint->setPosition(win.width / 2, win.height / 2 - 70 + kHintSize * kLineSpacing / 2);
    }
}

// Clears the map level too, so setMapLevel() has effect only after scene(). A scene left over from
// an unfinished load is released here.
void LoadingScene::reset(int newTarget) {
    target = newTarget;
    counter = 0;
    mapLevel = 0;
    prepare(nullptr);
    loading = true;
}

// The new scene is retained before the old one is released, so passing the scene already held
// cannot drop its last reference. New scenes arrive autoreleased and would be gone before the
// switch without this.
void LoadingScene::prepare(engine::Scene* next) {
    if (next) next->retain();
    if (prepared) prepared->release();
    prepared = next;
}

void LoadingScene::onEnter() {
    Layer::onEnter();
    layOut();
    scheduleUpdate();
    AdvertisementManage::getInstance()->stopAd();
    SXml* hints = SXmlManage::getInstance()->createXml("xml/gamehint.xml");
    // Picks one of the hints 1 to 31; a missing table or entry leaves the label empty.
    const std::string* text = hints ? hints->getCCStringFoyKey(GameTools::random(1, 31), "hint") : nullptr;
    if (hint) hint->setString(text ? *text : "");
}

void LoadingScene::update(float) {
    // Counts 1 to 115 each get a step, and the call after that makes the switch.
    if (counter > 114) {
        loading = false;
        unscheduleUpdate();
        engine::Scene* next = prepared;
        // The level's share card has been saved; the board goes back to its place before the
        // game comes on screen.
        if (GameScene* game = preparedGame(next); game && target == kLevel) game->getGameLayer()->shareEnd(0);
        if (next) {
            // This extra reference carries the scene across the moment when prepare(nullptr) has
            // let go and the director has not yet taken it.
            next->retain();
            prepare(nullptr);
            engine::Director::getInstance()->replaceScene(next);
            next->release();
        }
        return;
    }
    ++counter;
    step();
}

// Spreading the build over frames lets the spinner move between the heavy steps. The game steps
// look the scene up again each time and do nothing if it could not be made.
void LoadingScene::step() {
    engine::ArmatureDataManager* animations = engine::ArmatureDataManager::getInstance();
    switch (counter) {
        case 50:
            if (target == kMap) {
                for (const char* file : {"animation/bingdongdaoju.ExportJson", "animation/ddaojishi.ExportJson",
                                         "animation/citie_jiangbei.ExportJson", "animation/chaozhijiangli.ExportJson",
                                         "animation/dfengmian.ExportJson"}) {
                    animations->removeArmatureFileInfo(file);
                }
            } else if (target == kLevel || target == kEndless) {
                animations->removeArmatureFileInfo("animation/dfengmian.ExportJson");
            }
            break;
        case 60:
            if (target == kLevel || target == kEndless) {
                GameScene* game = GameScene::create();
                prepare(game);
                if (game && target == kLevel) game->getGameLayer()->initLevelGame();
            }
            break;
        case 70:
            if (target == kTitle || target == kMap) {
                // The old game layer is cleared before the title or map is built at count 80.
                GameLayer::clearGameLayer();
            } else if (target == kLevel) {
                if (GameScene* game = preparedGame(prepared)) game->getGameLayer()->initCondition();
            } else if (target == kEndless) {
                LevelManage::getInstance()->initNormal();
            }
            // Comes after the animations dropped at count 50, so textures that only they were
            // using can go in the same sweep.
            engine::TextureCache::getInstance()->removeUnusedTextures();
            break;
        case 80:
            if (target == kTitle) {
                prepare(BeginScene::scene());
            } else if (target == kMap) {
                // The level is read here, at count 80, so setMapLevel() must have been called by
                // then.
                prepare(MapScene::scene(mapLevel));
            } else if (GameScene* game = preparedGame(prepared)) {
                game->getGameLayer()->initProp();
            }
            break;
        case 90:
            if (GameScene* game = preparedGame(prepared)) {
                if (target == kLevel) game->getGameLayer()->initGameKuang();
                if (target == kEndless) game->getGameLayer()->initNormalGame();
            }
            break;
        // Must follow the board's set-up at count 90. It leaves 25 updates before the switch,
        // where shareEnd() puts the board back.
        case 91:
            if (GameScene* game = preparedGame(prepared); game && target == kLevel) {
                game->getGameLayer()->share([] {});
            }
            break;
        default:
            break;
    }
}
