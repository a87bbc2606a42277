// The lucky draw: a slot machine whose lever spins a prize reel and a multiplier reel. The prize
// and the multiplier of the next pull are drawn from weighted tables beforehand and sit at the
// ends of the reel strips, so every spin is one fixed motion that lands on them.
#pragma once

#include <string>
#include <vector>

#include "game/screens/MenuLayer.h"

namespace engine {
class Armature;
class Node;
class Ref;
namespace ui {
class TextAtlas;
class Widget;
}  // namespace ui
}  // namespace engine

class DrawLuckyScene : public MenuLayer {
public:
    static constexpr int kPrizes = 12;
    static constexpr int kMultipliers = 33;
    static constexpr int kPrices = 6;
    // The prize records whose multipliers come from the gold and the silver columns.
    static constexpr int kGoldPrize = 4;
    static constexpr int kSilverPrize = 11;
    // Strip entries stand this far apart.
    static constexpr float kStep = 180;
    static constexpr int kLamps = 17;

    static DrawLuckyScene* create();
    ~DrawLuckyScene() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Pop-up mode (the online setting "ischoujiang"): the first pull of an opening costs silver,
    // there are no free draws, and a won level opens the draw instead of adding a chance.
    static bool isPopup();
    // The open lucky draw, or none.
    static DrawLuckyScene* getOpen() { return s_open; }

    // The stage of a pull of one opening: 1 below the third pull, 2 below the fifth, else 3.
    static int stageOf(int pull);
    // What pull n of an opening costs.
    static int priceOf(int pull);
    // A weighted draw of a prize record for the stage; 0 when the table has no weight at all.
    static int random_propid(int stage);
    // A weighted draw of a multiplier record from the column of that prize kind (0 gold, 100
    // silver, 1 a prop) and stage.
    static int random_numid(int prizeKind, int stage);
    // The records a strip shows, from the one shown now (entry 0) to the reserved one (the last).
    static std::vector<int> prizeStrip(int shown, int reserved, bool first);
    static std::vector<int> numberStrip(int shown, int reserved, bool first);
    // The picture of a prize record: gold, silver or the prop's icon.
    static std::string prizeIcon(int record);

    // Draws and lays out the next prize / multiplier.
    void reservation();
    void reservation_num();
    // Credits a prize times its multiplier.
    void addprop(int prize, int multiplier);
    // Free draws stored for the player (never in pop-up mode).
    bool isfree() const;
    static void add_free(int n);
    // The one free draw every player gets the first time the draw opens.
    static void init_free();
    void updateGold();

    // What a tap on the lever does now: a free draw (a stored free draw or a won chance), a silver
    // pull, or a gold pull.
    bool hasFreePull() const;
    bool isSilverPull() const;
    int getPullNumber() const { return pullNumber; }
    int getPrizeId() const { return prizeId; }
    int getMultiplierId() const { return multiplierId; }
    int getAmount() const { return amount; }
    // Spinning or presenting the prize: the buttons take no touch.
    bool isBusy() const { return busy; }
    engine::Node* getPrizeReel() const { return prizeReel; }
    engine::Node* getNumberReel() const { return numberReel; }
    engine::ui::Widget* getLayout() const { return layout; }

    void buttonEvent(engine::Ref* sender, int type);

private:
    DrawLuckyScene() = default;
    void pull();
    void buildPrizeStrip();
    void buildNumberStrip();
    void reelTick(float dt);
    void stopPrizeReel();
    void stopNumberReel();
    void lampTick(float dt);
    void blinkTick(float dt);
    void setLamp(int ring, int index, bool lit);
    void allLampsOut();
    // The multiplier reel stopped: the lamps blink, then the prize is shown and flies home.
    void endPull();
    void presentPrize();
    void prizeHome(int type);
    void countTick(float dt);
    void setButtonsLive(bool live);
    // The price panel for the next tap.
    void showPrice();
    void close();

    engine::ui::Widget* layout = nullptr;
    engine::ui::Widget* machine = nullptr;
    engine::ui::Widget* prizeWindow = nullptr;
    engine::ui::Widget* numberWindow = nullptr;
    engine::ui::TextAtlas* goldLabel = nullptr;
    engine::ui::TextAtlas* silverLabel = nullptr;
    engine::ui::Widget* bag = nullptr;
    engine::Armature* lever = nullptr;
    engine::Node* prizeReel = nullptr;
    engine::Node* numberReel = nullptr;

    int pullNumber = 2;
    int prizeId = 0;
    int prizeKind = 1;
    int multiplierId = 0;
    int lastPrizeId = 1;
    int lastMultiplierId = 0;
    bool firstStrip = true;
    float prizeY = 0;
    float prizeSpeed = 0;
    float numberY = 0;
    float numberSpeed = 0;
    float numberBrake = 1.33f;
    bool prizeSpinning = false;
    bool numberSpinning = false;
    int lamp = 0;
    bool blinkStarted = false;
    int shownGold = 0;
    int shownSilver = 0;
    int amount = 0;
    // The prize of the pull being shown (the reels already hold the next one's).
    int wonPrize = 0;
    bool busy = false;
    bool leaving = false;

    static DrawLuckyScene* s_open;
};
