// The level award: one prop, or gold, handed out when the map opens after a new level was reached.
#pragma once

#include "game/screens/MenuLayer.h"

namespace engine {
class Ref;
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

class RewardScene : public MenuLayer {
public:
    static RewardScene* create();
    bool init() override;
    void onEnter() override;

    // The award: a prop id, or 0 for gold, and how many.
    void setProp(int id, int num);
    int getRewardId() const { return rewardId; }
    int getRewardNum() const { return rewardNum; }
    void buttonEvent(engine::Ref* sender, int type);

private:
    RewardScene() = default;

    engine::ui::Widget* layout = nullptr;
    int rewardId = 0;
    int rewardNum = 0;
    bool claimed = false;
};
