// The revive offer after a defeat: one more chance for gold or for a limit prop, against a
// countdown of eleven seconds.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Ref;
namespace ui {
class Button;
class TextAtlas;
class Widget;
}  // namespace ui
}  // namespace engine

class ReviveScene : public engine::Layer {
public:
    static ReviveScene* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Shows the kind's panels and price: 0 board stuck, 1 no steps left, 2 no time left.
    void setReviveType(int kind);
    void updateTime(float dt);
    void buttonEvent(engine::Ref* sender, int type);

    int getCountdown() const { return countdown; }
    int getPrice() const { return price; }
    bool getUsesProp() const { return usesProp; }
    int getReviveKind() const { return reviveKind; }
    bool isGuided() const { return guided; }

private:
    ReviveScene() = default;
    void revive();
    void decline();

    engine::ui::Widget* layout = nullptr;
    engine::ui::Widget* useButton = nullptr;
    int countdown = 11;
    engine::ui::TextAtlas* countdownLabel = nullptr;
    engine::ui::TextAtlas* goldLabel = nullptr;
    bool guided = false;
    int reviveKind = 0;
    int price = 38;
    bool usesProp = false;
};
