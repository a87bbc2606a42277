// The level start dialog: the level's goals and best stars, up to three start props bought with
// silver, and the start itself, free below level 16 and for 5 energy from then on.
#pragma once

#include <functional>
#include <vector>

#include "game/screens/MenuLayer.h"

class Prop;

namespace engine {
class Ref;
namespace ui {
class TextAtlas;
class Widget;
}  // namespace ui
}  // namespace engine

class StartLevelScene : public MenuLayer {
public:
    static constexpr int kEnergyPrice = 5;
    // Levels from this one on cost energy once they are unlocked.
    static constexpr int kEnergyLevel = 16;

    static StartLevelScene* create();
    bool init() override;
    void onEnter() override;

    void checkBoxEvent(engine::Ref* sender, int type);
    void buttonEvent(engine::Ref* sender, int type);

    // The start props bought for the next game, held while they are listed; the board takes them
    // when the level begins.
    static std::vector<Prop*>& selectProp;
    // Gives back the silver of every bought start prop and empties the list.
    static void refundSelectProp();

private:
    StartLevelScene() = default;
    void showGoals();
    void showStartProps();
    void showStars();
    void refreshSilver();
    // Sends the panel up, then runs the pending action.
    void leave(std::function<void()> pending);
    void startGame();
    // Puts the start-prop slots back to their unbought look after a refund.
    void showPropsUnbought();

    engine::ui::Widget* layout = nullptr;
    engine::ui::TextAtlas* silverLabel = nullptr;
    std::function<void()> pendingAction;
    engine::ui::Widget* panel = nullptr;
    bool leaving = false;
};
