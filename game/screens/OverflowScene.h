// The discount offer: before a level that has beaten the player again and again, its offer prop
// at half price, shown instead of the start dialog, which follows it either way.
#pragma once

#include <functional>

#include "game/screens/MenuLayer.h"

namespace engine {
class Ref;
namespace ui {
class TextAtlas;
class Widget;
}  // namespace ui
}  // namespace engine

class OverflowScene : public MenuLayer {
public:
    static OverflowScene* create();
    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    // The prop on offer; the price is half its gold price.
    void setProp(int id);
    int getPropId() const { return propId; }
    int getPrice() const { return price; }
    // Opens the offer of the current level's offer prop where the player is: on the map, or on the
    // game as its dialog.
    static OverflowScene* offer();

    void buttonEvent(engine::Ref* sender, int type);

private:
    OverflowScene() = default;
    void buy();
    // The box slides out; then the start dialog opens on the running layer, `after` runs and the
    // offer goes.
    void leave(std::function<void()> after);

    engine::ui::Widget* layout = nullptr;
    engine::ui::Widget* box = nullptr;
    engine::ui::TextAtlas* goldLabel = nullptr;
    int propId = 0;
    int price = 0;
    bool done = false;
};
