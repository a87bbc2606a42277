// The short hint messages: 1 not enough gold, 2 purchase successful, 3 not enough silver. While
// one shows it claims every touch.
#pragma once

#include "game/screens/MenuLayer.h"

class MenuMessage : public MenuLayer {
public:
    static constexpr int kTag = 10;
    static MenuMessage* create();
    bool init() override;
    // Shows the hint on `parent`, or on the running layer when there is none.
    static void toHint(int kind, engine::Node* parent);

private:
    MenuMessage() = default;
};
