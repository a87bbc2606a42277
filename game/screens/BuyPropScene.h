// The purchase dialog: one prop for gold, in a quantity the player picks. The board's prop bar
// opens it for a prop the player has none of.
#pragma once

#include "game/screens/MenuLayer.h"

class Prop;
struct shopProp;

namespace engine {
class Ref;
namespace ui {
class TextAtlas;
class Widget;
}  // namespace ui
}  // namespace engine

class BuyPropScene : public MenuLayer {
public:
    static BuyPropScene* create();
    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    // The prop on sale, one per pack at its gold price.
    void setProp(int id);
    // A pack of the shop: its pack size, at its price (which may be discounted).
    void setShopProp(shopProp* item);
    void buttonEvent(engine::Ref* sender, int type);

    int getQuantity() const { return quantity; }
    int getUnitPrice() const { return unitPrice; }

private:
    BuyPropScene() = default;
    void showQuantity();
    // Pays for the packs and gives them, once.
    void buy();
    void close();

    Prop* prop = nullptr;
    int quantity = 1;
    int unitPrice = 0;
    int packSize = 1;
    bool shopItem = false;
    engine::ui::Widget* layout = nullptr;
    engine::ui::Widget* box = nullptr;
    engine::ui::TextAtlas* goldLabel = nullptr;
    engine::ui::TextAtlas* priceLabel = nullptr;
    // Bought or closing: no button does anything any more.
    bool done = false;
    bool closing = false;
};
