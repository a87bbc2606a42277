// Advertisement hooks.
#include "game/bridge/AdvertisementManage.h"

#include "game/bridge/SPlatformMethod.h"

// Builds the shared object on the first call and returns that same pointer afterwards; init runs
// once, inside the initializer, and the hooks have no effect.
AdvertisementManage* AdvertisementManage::getInstance() {
    static AdvertisementManage* instance = [] {
        auto* manage = new AdvertisementManage();
        manage->init();
        return manage;
    }();
    return instance;
}

void AdvertisementManage::init() {}

void AdvertisementManage::beginAd() {}

void AdvertisementManage::stopAd() {}

void AdvertisementManage::updateAd(float) { SPlatformMethod::freshAd(0); }
