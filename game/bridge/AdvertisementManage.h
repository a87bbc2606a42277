// Advertisement hooks called at fixed points of the screens; no advertisement integration is
// part of the game, so each returns at once.
#pragma once

#include "engine/base/Ref.h"

class AdvertisementManage : public engine::Ref {
public:
    static AdvertisementManage* getInstance();
    void init();
    void beginAd();
    void stopAd();
    void updateAd(float dt);

private:
    AdvertisementManage() = default;
};
