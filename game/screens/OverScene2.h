// The endless result: the score counts up, silver is given, a new best is celebrated, and the
// player plays again, leaves or shares.
#pragma once

#include <string>

#include "game/screens/MenuLayer.h"

namespace engine {
class Ref;
namespace ui {
class TextAtlas;
class Widget;
}  // namespace ui
}  // namespace engine

class OverScene2 : public MenuLayer {
public:
    static OverScene2* create();
    bool init() override;
    void onEnter() override;

    void updateScore(float dt);
    void updateGold(float dt);
    void judge();
    void share();
    void buttonEvent(engine::Ref* sender, int type);

    int getFinalScore() const { return finalScore; }
    int getShownScore() const { return shownScore; }

private:
    OverScene2() = default;
    // Keeps a new best score; true when there was one.
    bool recordBest();
    void leaveForTitle();

    engine::ui::Widget* layout = nullptr;
    int shownScore = 0;
    int bestScore = 0;  // the best before this game
    bool newBest = false;
    int silverCounter = 0;
    int shownSilver = 0;
    int targetSilver = 0;
    int scoreStep = 1;
    int finalScore = 0;
    engine::ui::TextAtlas* scoreLabel = nullptr;
    int silverDivisor = 100;
    bool isIos = false;
};
