// The energy shop: the energy and its countdown, potions to drink or buy, and a fill-up for gold
// (one gold a point). Opened from the map (mode 1) or when a level cannot be started for want of
// energy (mode 0), which it can then start after all.
#pragma once

#include "game/screens/EnargyDialog.h"

class EnargyShopScene : public EnargyDialog {
public:
    // The action button's states.
    enum ActionTag { kClose = 0, kFillFromMap = 1, kFillToStart = 2, kStart = 3 };
    // Where the game's dialogs stand on the game layer.
    static constexpr int kGameDialogZ = 34;

    static EnargyShopScene* create();
    ~EnargyShopScene() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // 0: energy was too low to start a level; 1: opened from the map. Call before adding it.
    void setMenuState(bool mode);
    bool getMenuState() const { return mode; }
    void updateTili() override;
    // Opens a shop in that mode over the screen the player is on: the map, or the game, whose
    // dialog it then is.
    static void showOnRunningLayer(bool mode);
    // The open energy shop, which the energy tick refreshes, or none.
    static EnargyShopScene* getMenuLayer() { return s_open; }

    int getMissing() const { return missing; }
    int getActionTag() const;

protected:
    void buttonEvent(engine::Ref* sender, int type) override;
    void pulseCount(engine::ui::Widget* count) override;

private:
    EnargyShopScene() = default;
    void fillUp();
    // The box goes; from the game the player is taken to the map.
    void closeShop();
    // The box goes and the start dialog opens again where the player was.
    void reopenStart();

    engine::ui::TextAtlas* fillLabel = nullptr;
    int missing = 0;
    bool mode = true;

    static EnargyShopScene* s_open;
};
