// The medal dialog some wins open: a medal of one of three kinds on its glow, with its text.
#pragma once

#include "game/screens/MenuLayer.h"

namespace engine {
class Ref;
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

class ShareScene : public MenuLayer {
public:
    static ShareScene* create();
    bool init() override;

    // 1, 2 or 3: the medal's first movement, then its resting one, and the kind's text.
    void setShareType(int type);
    int getShareType() const { return shareType; }
    void buttonEvent(engine::Ref* sender, int type);

private:
    ShareScene() = default;

    engine::ui::Widget* layout = nullptr;
    int shareType = 0;
    bool leaving = false;
};
