// The shop: prop packs for gold, read once from "xml/shop_prop.xml" at the title's first load. Its
// first pack is the energy cap raise, half price while the cap is 30 and replaced by pack 9 once
// the cap is full. One shop serves the whole run.
#pragma once

#include <vector>

#include "game/screens/MenuLayer.h"

namespace engine {
class Ref;
namespace ui {
class TextAtlas;
class Widget;
}  // namespace ui
}  // namespace engine

// One pack of the shop.
struct shopProp {
    int propid = 0;
    int num = 0;
    int gold = 0;
    // The struck-out price; 0 shows no discount.
    int original_gold = 0;
    // The badge: tenths of the old price (5 is half).
    int discount = 0;
};

class ShopScene : public MenuLayer {
public:
    static constexpr int kShownItems = 9;
    // The pack that takes the cap raise's place once the cap is full.
    static constexpr int kFullCapItem = 9;

    static ShopScene* create();
    ~ShopScene() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Reads the packs, in the table's order.
    static void initShopData();
    static std::vector<shopProp>& getShopData();
    // The shop while it is on stage, or none.
    static ShopScene* getShop() { return s_shop; }

    // Shows the pack list. The game sells no gold, so the gold counter's page (1) is the list too.
    void toShop(int page);
    // Keeps pack 0 in step with the energy cap and draws it again.
    void updateEnargyMax();
    // The pack a panel's buttons sell now.
    shopProp* itemFor(int panel);

    void itemEvent(engine::Ref* sender, int type);
    void buttonEvent(engine::Ref* sender, int type);

private:
    ShopScene() = default;
    void showItem(int panel);
    void close();

    engine::ui::Widget* layout = nullptr;
    engine::ui::Widget* box = nullptr;
    engine::Vec2 boxHome;
    bool closing = false;

    static engine::ui::TextAtlas* s_goldLabel;
    static ShopScene* s_shop;
};
