// What the two energy dialogs share: the box that slides in and out, the gold counter, the energy
// bar, and the three potions (props 6, 7 and 8 in slots 0, 1 and 2) to drink or to buy.
#pragma once

#include <string>

#include "game/screens/MenuLayer.h"

namespace engine {
class FiniteTimeAction;
class Ref;
namespace ui {
class TextAtlas;
class Widget;
}  // namespace ui
}  // namespace engine

class EnargyDialog : public MenuLayer {
public:
    static constexpr int kFirstPotion = 6;
    static constexpr int kPotionSlots = 3;

    void onEnter() override;
    void update(float dt) override;

    // The energy, the cap and the bar.
    virtual void updateTili();
    // The three potion counts.
    void updateNum();
    void potionEvent(engine::Ref* sender, int type);
    void buyEvent(engine::Ref* sender, int type);

    engine::ui::Widget* getLayout() const { return layout; }
    bool isClosing() const { return closing; }

protected:
    EnargyDialog() = default;
    // Loads the layout and wires the close button, the potions and their buy buttons. `target` is
    // the picture the drunk potion flies to; `openText` the text id of the opening's analytics label.
    bool initDialog(const std::string& layoutFile, const std::string& target, const std::string& openText);
    virtual void buttonEvent(engine::Ref* sender, int type) = 0;
    // After a potion was bought.
    virtual void potionBought() {}
    // The bought potion's count pulses.
    virtual void pulseCount(engine::ui::Widget* count);
    // The box slides out; `then` runs before the dialog goes.
    void close(engine::FiniteTimeAction* then);

    engine::ui::Widget* layout = nullptr;
    engine::ui::Widget* box = nullptr;
    engine::ui::TextAtlas* goldLabel = nullptr;
    bool closing = false;

private:
    std::string flightTarget;
    std::string openLabel;
};
