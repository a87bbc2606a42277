// The map's settings dialog: the music switch, the help and about pages, the feedback screen and
// the way back to the title.
#pragma once

#include "game/screens/MenuLayer.h"

namespace engine {
class Ref;
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

class SetScene : public MenuLayer {
public:
    // The dialog's tag on the map, and the help page's tag on the dialog.
    static constexpr int kTag = 101;
    static constexpr int kHelpTag = 10;

    static SetScene* create();
    bool init() override;
    void onEnter() override;
    void buttonEvent(engine::Ref* sender, int type);

    bool isAboutShown() const;

private:
    SetScene() = default;
    void showHelp();
    void showAbout();
    void close();

    engine::ui::Widget* layout = nullptr;
    engine::ui::Widget* panel = nullptr;
    bool leaving = false;
};
