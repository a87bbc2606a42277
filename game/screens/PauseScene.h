// The pause dialog over a running game: continue, restart, leave, and the music switch.
#pragma once

#include "game/screens/MenuLayer.h"

namespace engine {
class FiniteTimeAction;
class Ref;
namespace ui {
class Widget;
}
}  // namespace engine

class PauseScene : public MenuLayer {
public:
    static PauseScene* create();
    bool init() override;
    void onEnter() override;
    void buttonEvent(engine::Ref* sender, int type);
    // The panel goes back up, then the dialog removes itself.
    void close();

private:
    PauseScene() = default;
    void leave(engine::FiniteTimeAction* then);

    engine::ui::Widget* layout = nullptr;
    engine::ui::Widget* panel = nullptr;
    bool leaving = false;
};

namespace engine::ui {
class CheckBox;
}
// Wires a "CheckBox_yinyue" music switch: checked while the sound is off.
void wireMusicSwitch(engine::ui::CheckBox* box);
