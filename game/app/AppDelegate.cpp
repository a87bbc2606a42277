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
    if (getTargetPlatform() == engine::TargetPlatform::Tablet) {
        director->getView()->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::FixedWidth);
    } else {
        director->getView()->setDesignResolutionSize(640, 1066, engine::ResolutionPolicy::FixedWidth);
    }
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
