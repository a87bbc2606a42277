// The application's start-up sequence and its life in the background.
#include "game/app/AppDelegate.h"

#include "engine/audio/AudioService.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "game/app/BeginScene.h"
#include "game/app/VersionManager.h"
#include "game/bridge/SPlatformMethod.h"
#include "game/data/SAdminister.h"
#include "game/widgets/CustomManage.h"

AppDelegate::~AppDelegate() { SAdminister::destroyInstance(); }

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    if (!director->getView()) {
        director->setView(engine::View::createWithRect("My Game", engine::Rect(0, 0, 480, 800), 1.0f));
    }
    // The design width is kept and a portrait frame shows as much height as its shape gives. The
    // screens are laid out to fit 640 x 960 (768 x 1024 on a tablet): a frame wider than that
    // shows it whole, centred between bars, rather than cutting its top and bottom off.
    engine::View* view = director->getView();
    if (getTargetPlatform() == engine::TargetPlatform::Tablet) {
        view->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::FixedWidthWithBars);
    } else {
        view->setDesignResolutionSize(640, 1066, engine::ResolutionPolicy::FixedWidthWithBars);
        view->setShortestVisibleHeight(960);
    }
    // The art guide's grey_dark.
    view->setBarColor(engine::Color4B(0x73, 0x7f, 0x8b, 255));
    director->setAnimationInterval(1.0 / 60);
    VersionManager::ChannelName = SPlatformMethod::getChannelName();
    VersionManager::ClientVersionCode = SPlatformMethod::getVersionCode();
    VersionManager::ClientVersionName = SPlatformMethod::getVersionName();
    VersionManager::GameName = SPlatformMethod::getApplicationName();
    CustomManage::getInstance()->init();
    director->runWithScene(BeginScene::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::AudioService::getInstance().pauseMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    SAdminister* profile = SAdminister::getInstance();
    profile->initGame();
    profile->initEnargy();
    engine::AudioService::getInstance().resumeMusic();
}
