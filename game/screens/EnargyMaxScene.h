// The energy cap dialog: raises the cap by 5 for gold (half price while it is at its first value,
// 30) up to 60, and offers the potions too.
#pragma once

#include "game/screens/EnargyDialog.h"

class EnargyMaxScene : public EnargyDialog {
public:
    static constexpr int kCapProp = 12;
    static constexpr int kCapStep = 5;
    static constexpr int kTopCap = 60;

    static EnargyMaxScene* create();
    bool init() override;
    void onEnter() override;
    void updateTili() override;

    // The price of the next raise.
    int getCapPrice() const { return capPrice; }
    // The price of a raise from that cap: prop 12's gold, halved at 30.
    static int capPriceFor(int cap);

protected:
    void buttonEvent(engine::Ref* sender, int type) override;
    void potionBought() override { updateTili(); }

private:
    EnargyMaxScene() = default;
    void raise();
    // At the top cap the raise button gives way to the "cap reached" one.
    void showCapReached();

    int capPrice = 0;
    bool animationPlaced = false;
};
