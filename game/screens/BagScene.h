// The bag: every prop the player holds, four to a row; a tap describes one, and the energy
// potions can be drunk from here.
#pragma once

#include "game/screens/MenuLayer.h"

namespace engine {
class Ref;
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

class BagScene : public MenuLayer {
public:
    static constexpr float kItemPitch = 118;

    static BagScene* create();
    bool init() override;
    void onEnter() override;

    // The item shown for a prop, or null.
    engine::ui::Widget* getItem(int id) const;
    engine::ui::Widget* getBubble() const { return bubble; }

    void itemEvent(engine::Ref* sender, int type);
    void buttonEvent(engine::Ref* sender, int type);

private:
    BagScene() = default;
    void showItems();
    void showBubble(engine::ui::Widget* item);
    void drink(int id);
    void close();

    engine::ui::Widget* layout = nullptr;
    engine::ui::Widget* box = nullptr;
    engine::ui::Widget* bubble = nullptr;
    bool closing = false;
};
