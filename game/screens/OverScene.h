// The level-failed dialog: try the level again, leave for the map, or, after several failures,
// pass the level for gold.
#pragma once

#include "game/screens/MenuLayer.h"

namespace engine {
class FiniteTimeAction;
class Ref;
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

class OverScene : public MenuLayer {
public:
    static constexpr int kQuickPassGold = 58;
    // The quick pass is offered once a level has been started more often than this.
    static constexpr int kQuickPassPlays = 3;

    static OverScene* create();
    bool init() override;
    void onEnter() override;

    // The hint line shows the plain text instead of the level's own (no revive was offered).
    void setNormalInfo();
    void buttonEvent(engine::Ref* sender, int type);

private:
    OverScene() = default;
    // Sends the panel up; `then` runs once it is gone, and the dialog goes with it.
    void leave(engine::FiniteTimeAction* then);
    // Try again: the discount offer when it is due, else the level's start dialog.
    void continueLevel();

    engine::ui::Widget* layout = nullptr;
    engine::ui::Widget* panel = nullptr;
    bool leaving = false;
};
