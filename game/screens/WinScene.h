// The level-won dialog: the stars of the win, the score counting up, the silver and energy won, and
// the way on to the next level or back to the map. The win's rewards and progress are applied
// once, when the dialog opens.
#pragma once

#include <vector>

#include "game/data/LevelInfo.h"
#include "game/screens/MenuLayer.h"

namespace engine {
class Armature;
class Ref;
namespace ui {
class TextAtlas;
class Widget;
}  // namespace ui
}  // namespace engine

class WinScene : public MenuLayer {
public:
    // What a win of a level pays, by its stars and the level's record from before the win.
    struct Reward {
        int silver = 0;
        int energy = 0;
        // The first three-star result of the level earns a lucky-draw chance.
        bool luckyDraw = false;
    };
    static Reward rewardFor(int stars, const LevelInfo& before);
    // The win of the catalogue's current level with the game's score.
    static WinScene* create();
    // The win of `level` with `score`, against the catalogue's star scores.
    static WinScene* create(int level, int score);
    bool init() override;
    void onEnter() override;

    void updateScore(float dt);
    void effectEnd(float dt);
    void buttonEvent(engine::Ref* sender, int type);

    int getStars() const { return stars; }
    int getShownScore() const { return shownScore; }
    int getSilverReward() const { return silverReward; }
    int getEnergyReward() const { return energyReward; }
    bool getOpenLuckyDraw() const { return openLuckyDraw; }
    // The follow-ups have run and the buttons answer.
    bool isSettled() const { return settled; }

    // The medal glow, made by the first win dialog of the run and kept for every later one.
    static engine::Armature* jiangpai;
    // The three star bursts, made once for the run.
    static std::vector<engine::Armature*>& v_act;
    // The percent chance of the advertisement hook after a win (the online setting "chaodds").
    static int adodds;

private:
    WinScene() = default;
    void applyWin();
    // Changes to the map, which starts at the level after this one.
    void toMap();
    // The medal this win earns, 0 for none: 1 won on the last step, 3 won with at most ten steps
    // used, 2 a timed level first won after ten plays.
    int medalType() const;

    int level = 0;
    int score = 0;
    engine::ui::Widget* layout = nullptr;
    engine::ui::TextAtlas* scoreLabel = nullptr;
    int shownScore = 0;
    int stars = 0;
    int silverReward = 0;
    int energyReward = 0;
    bool openLuckyDraw = false;
    bool applied = false;
    bool settled = false;
    bool leaving = false;
};
