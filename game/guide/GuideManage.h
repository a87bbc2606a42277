// The tutorial: the guide that runs inside a campaign level, its step scripts, and the speech
// boxes, pet, hands and shade it shows over the game layer. A guide is a level number (or 1000 and
// 1001, the first defeats for lack of steps or time) and a step; the game reports its events by the
// guide index, level × 10 + step, and the guide advances with `nextGuide`.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

class GameLayer;
class GuideLayer;

namespace engine {
class Armature;
class Node;
namespace ui {
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

class GuideManage : public engine::Ref {
public:
    // The guide numbers of the first defeat for lack of steps and for lack of time.
    static constexpr int kOutOfSteps = 1000;
    static constexpr int kOutOfTime = 1001;

    static GuideManage* getInstance();

    // The game layer that hosts every guide node; set when a campaign level comes on screen.
    virtual GameLayer* getGameLayer() { return gameLayer; }
    virtual void setGameLayer(GameLayer* layer) { gameLayer = layer; }

    // Enters a step of a guide. A level that has been won once runs no guide; a guide number
    // without a script leaves no guide running.
    void toGuide(int level, int step);
    void nextGuide();
    int getGuideIndex() const { return level * 10 + step; }
    bool isRunning() const { return running; }
    int getLevel() const { return level; }
    int getStep() const { return step; }
    // Takes every guide node off the game layer and ends the guide.
    void clear();
    // Remembers a place beside a node of the board (a tile just merged) for a later window.
    void setNextPos(engine::Node* n);
    const engine::Vec2& getNextPos() const { return nextPos; }

    // The speech box with the pet's head, at `pos` (screen coordinates).
    void addGuideBox(const char* text, engine::Vec2 pos, int);
    // The side speech box, with the pet beside it at the left (0) or right (1) edge of the screen.
    void addGuideSideBox(const char* text, engine::Vec2 pos, int side);
    // The shade with a dimming hole and a touch window, both in screen coordinates.
    void addGuideShade(engine::Rect hole, engine::Rect touchRect);

    engine::ui::Widget* getBox() const { return box; }
    engine::ui::Widget* getSideBox() const { return sideBox; }
    engine::ui::Text* getInfoLabel() const { return infoLabel; }
    GuideLayer* getShade() const { return shade; }
    engine::Armature* getHand() const { return hand; }
    engine::Armature* getPet() const { return pet; }
    engine::Armature* getPropHand() const { return propHand; }

private:
    GuideManage() = default;
    void reset();
    // Runs the script of the current step; false when the guide has no script.
    bool runScript();
    bool firstSwipes();
    bool limitsAndGoals();
    bool goalPanel();
    bool cloudGuide();
    bool lockGuide();
    bool refreshGuide();
    bool clockGuide();
    bool snowGuide();
    bool swapGuide();
    bool boxGuide();
    bool ballGuide();
    bool hammerGuide();
    bool defeatGuide();

    // ---- what the scripts are made of ----
    // The step's text, or null when the text table has none.
    const std::string* stepText() const;
    // box(text, p) and side(text, p, side): the step's box, skipped without a text.
    void box_(engine::Vec2 pos);
    void side_(engine::Vec2 pos, int side);
    // Shows or hides the "tap anywhere" hint of the box used last.
    void hint(bool shown);
    void tapNext();
    void tapEnd();
    // The shade, made when missing.
    GuideLayer* ensureShade();
    engine::Armature* ensureHand();
    engine::Armature* ensurePropHand();
    // drop X: off the game layer, its actions stopped, and forgotten.
    void drop(engine::ui::Widget*& node);
    void drop(GuideLayer*& node);
    void drop(engine::Armature*& node);
    void dropNode(engine::Node* node);
    // The visible screen's width and height.
    engine::Size screen() const;
    // B(x, y): a point of the board panel on the screen; a rectangle of it.
    engine::Vec2 board(float x, float y) const;
    engine::Rect boardRect(float x, float y, float w, float h) const;
    engine::Vec2 boardCentre() const;
    // G(x, y): a rectangle of the goal bar on the screen.
    engine::Rect goalRect(float x, float y, float w, float h) const;
    // How far the prop's button stands from the place the scripts draw it at (the bar's middle
    // button, at (325, 72)), so that its window and hand follow it.
    engine::Vec2 propShift(int id) const;
    // A tile the props can take lies at the middle of a window of the board. A lesson whose window
    // would show no such tile ends, rather than wait for a touch that can do nothing.
    bool tileIn(const engine::Rect& window) const;
    // A screen point as a position on the game layer.
    engine::Vec2 onLayer(engine::Vec2 screenPoint) const;
    // A stencil at B(x, y) of filled quadrilaterals in board units.
    engine::Node* boardStencil(float x, float y, const engine::Vec2* corners, int quads) const;
    // Shows the hand over the board with an animation of the teaching hand.
    void showHand(engine::Armature* armature, engine::Vec2 pos, int animation);

    GameLayer* gameLayer = nullptr;
    int level = -1;
    int step = 0;
    bool running = false;
    engine::ui::Widget* box = nullptr;
    engine::ui::Widget* sideBox = nullptr;
    engine::ui::Widget* lastBox = nullptr;
    engine::ui::Text* infoLabel = nullptr;
    GuideLayer* shade = nullptr;
    engine::Armature* hand = nullptr;
    engine::Armature* pet = nullptr;
    engine::Armature* propHand = nullptr;
    engine::Vec2 nextPos;
};
