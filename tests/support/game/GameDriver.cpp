// The game test driver.
#include "tests/support/game/GameDriver.h"

#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/AppDelegate.h"
#include "game/app/BeginScene.h"
#include "game/board/GameLayer.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/guide/GuideLayer.h"
#include "game/guide/GuideManage.h"
#include "game/screens/MapScene.h"

// Starts the real application on top of a TestDriver and plays it as a person would, by waiting,
// tapping and swiping. A test constructs it, calls launch once, and then waits for nodes or
// boards; app() may be used only after launch. Waiting goes through runUntil, which steps frames
// until a condition on the game's own singletons holds. The random seed is fixed here, so that
// runs start from the same random state. Reaching a level also clears the tutorial's shades, which
// would otherwise hold up play.
GameDriver::GameDriver(engine::Size frame) : _driver(frame, engine::Size(640, 1066)) {
    _audio = &engine::AudioService::getInstance().useRecordingBackend();
    GameTools::seedRandom(20261223);
}

GameDriver::~GameDriver() {
    // The director is purged while the application object still exists. Deleting is harmless if
    // launch was never called, as the pointer is then null.
    engine::Director::getInstance()->purge();
    delete _app;
}

void GameDriver::launch(engine::TargetPlatform platform) {
    // Replaces the in-memory store that the driver's constructor opened.
    engine::KeyValueStore::getInstance().openFile(_driver.dataDir() + "/store.db");
    // Written only when the store has no value yet, so a store from an earlier run keeps its own.
    if (!offerDailyGift && GameTools::getStringForKey("sign", "").empty()) GameTools::saveIntForKey("sign", 8);
    _app = new AppDelegate();
    _app->setTargetPlatform(platform);
    _app->applicationDidFinishLaunching();
}

bool GameDriver::runUntil(const std::function<bool()>& condition, int maxFrames) {
    // The condition is tested before each step and once more after the last, so with 0 frames it
    // is still tested once. In fast mode it is not seen inside a combined step.
    for (long ran = 0; ran < maxFrames;) {
        if (condition()) return true;
        ran += _driver.runUpTo(maxFrames - ran);
    }
    return condition();
}

bool GameDriver::tapWhenShown(const std::string& name, int maxFrames) {
    if (!runUntil([&] { return _driver.findNode(name) != nullptr; }, maxFrames)) return false;
    // A player taps once the dialog has dropped in or popped up.
    _driver.runFrames(30);
    // Looks the node up afresh, so this is false if it vanished during the pause.
    return _driver.tapNode(name);
}

GameLayer* GameDriver::game() const { return GameLayer::getGameLayer(); }

MapScene* GameDriver::map() const { return MapScene::_oneself; }

bool GameDriver::onLevel(int level) const {
    GameLayer* shown = game();
    return shown && shown->isRunning() && shown->getGameMode() == 0 && shown->getGameState() == 1 &&
           LevelManage::getInstance()->getLevel() == level;
}

bool GameDriver::openLevel(int level) {
    BeginScene::startLevel = level;
    return reachLevel(level);
}

bool GameDriver::reachLevel(int level, int maxFrames) {
    const bool shown = runUntil(
        [&] {
            // Tapping inside the condition runs frames of its own, which do not count towards
            // `maxFrames`. A shade can also appear together with the board, hence the second round
            // after the wait.
            if (guideWaitsForTap()) tapThroughGuide();
            return onLevel(level);
        },
        maxFrames);
    return shown && tapThroughGuide();
}

bool GameDriver::guideWaitsForTap() const {
    GuideManage* guide = GuideManage::getInstance();
    GuideLayer* shade = guide->isRunning() ? guide->getShade() : nullptr;
    return shade && shade->isRunning() && (shade->getTouchNext() || shade->getTouchRemove());
}

bool GameDriver::tapThroughGuide(int maxFrames) {
    // The limit counts passes, not frames: waiting for the shade takes one frame, while a tap
    // takes four, two for the touch and two after it.
    for (int i = 0; i < maxFrames && guideWaitsForTap(); ++i) {
        GuideLayer* shade = GuideManage::getInstance()->getShade();
        if (!shade->isTouchReady()) {
            _driver.runFrames(1);
            continue;
        }
        // Anywhere on the shade outside its window.
        engine::Vec2 at(20, 600);
        // If the shade lets touches through at the first point, that point is in its window and a
        // tap there would not reach the shade, so one near the opposite corner is used.
        if (shade->passes(at)) at = engine::Vec2(620, 20);
        _driver.tap(at);
        _driver.runFrames(2);
    }
    return !guideWaitsForTap();
}

void GameDriver::swipe(MoveDir dir) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 from(win.width / 2, win.height / 2);
    // Indexed by MoveDir, so the entries must stay in the order of its values.
    static const engine::Vec2 kSteps[] = {engine::Vec2(0, 200), engine::Vec2(0, -200), engine::Vec2(-200, 0),
                                          engine::Vec2(200, 0)};
    _driver.swipe(from, from + kSteps[dir], 3);
    // A third of a second for the tiles to settle, so that the board can be read on return.
    _driver.runFrames(20);
}
