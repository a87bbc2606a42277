// One tile on screen: the number, type picture, overlay and marks of a tile of the board's state,
// and the animations that show what happens to it. Tiles are pooled: a game never destroys one, it
// hides it and takes it again.
#pragma once

#include <string>

#include "engine/scene/Node.h"

class Floor;
class SXml;
struct TileState;

namespace engine {
class Armature;
class Label;
}  // namespace engine

class Tiled : public engine::Node {
public:
    static Tiled* create();
    bool init() override;

    // The tile table, read by the first tile.
    static SXml* tiledxml;

    // Resets the look to a type and level: marks, overlay and counter go.
    void initTiled(int type, int level);
    // Shows a tile of the board's state as it is, without animation.
    void showState(const TileState& tile);
    // Takes the other tile's type and level.
    void copyTiled(const Tiled* other);
    // initTiled, then pops in with a small overshoot.
    void appear(int type, int level);
    void setFloor(::Floor* cell);
    void setSite(int row, int col, float scale);
    void setLevel(int level);
    void setTiledType(int type);
    // Back to the pool: hidden, plain, off its cell.
    void wipeTiled();
    // Hidden and forgotten for a new board; the cell is not touched.
    void clearTiled();

    // A merge took the tile to a new level: its change animation and sparkle.
    void change(int newLevel);
    // The tile took `mover` (gone when this returns, or none): the look of its kind's merge (a lock
    // opening, ice melting or capturing, twins joining, a covered tile's cycle moving in), then
    // the type, add type, level and layers the merge left.
    void compound(Tiled* mover, int typeAfter, int addTypeAfter, int levelAfter, int layersAfter, bool buff);
    // An obstacle broke one step: snow, clouds and boxes show their break and take the look they
    // have after it (type -1: the tile is gone and returns to the pool).
    void resolve(int typeAfter, int levelAfter);
    // The end of a move: a changing tile shows its new number, a covered tile its count and cover.
    void moveChange(int newLevel, int turnsLeftNow, bool cover);
    // A trap's box closes over the tile, which it keeps under it as `coveredType` (0: a number).
    void boxIn(int coveredType);
    // Destroyed where it stands: its type's going, then back to the pool. The tile has left its
    // cell; it stays in sight for the effect.
    void disappear(bool withEffect);
    // A goal tile's picture is hidden while the level starts, and revealed with its appear animation.
    void showBackround();
    void hideBackround();
    float getTiledScale() const { return TiledScale; }
    // The tap animation, then back to rest.
    void playTap();
    // Restarts the number display's resting animation.
    void playStatic();

    void setAddType(int type);
    void setBuff(bool on);
    void setCompoundBuff(int id);
    void setBossBuff(int kind);
    void setTurnCount(int n);
    void hasGem();
    // Marks the tile for the clean-up of a revive: its fly-away look, level 0. Unmarking sends it
    // back to the pool 0.2 s later.
    void setFuhuoEffect(bool on);
    void floating();
    bool getIsBuffEffect() const { return IsBuffEffect; }

    engine::Armature* getNumberDisplay() const { return numberDisplay; }
    engine::Armature* getBackground() const { return background; }

    int Level = 0;
    unsigned char IsEffect = 0;
    unsigned char IsFloating = 0;
    int Type = 10;
    int AddType = 0;
    int Row = 0;
    int Col = 0;
    float TiledScale = 1;
    unsigned char IsBuffEffect = 0;
    ::Floor* Floor = nullptr;
    unsigned char holdsGem = 0;
    unsigned char coverShown = 0;  // a covered tile's cover hides its number
    int bossBuff = 0;
    int compoundBuff = 0;
    int turnCount = 0;
    int turnsLeft = 0;
    int layersLeft = 1;
    std::string backgroundPicture;

private:
    Tiled() = default;
    void ensureNumberDisplay();
    void showMarkLabel(const std::string& text);
    void removeMarkLabel();
    void snowDisappear();
    void onNumberEvent(const std::string& movement);
    // Plays a movement of the picture once, then `backroundEvent`; at once when it has none.
    void playBackround(const std::string& movement);
    // The picture's animation has ended: the picture and overlay show the tile's type and add type.
    void backroundEvent();
    void showOverlay(const std::string& picture, int z);
    void removeOverlay();

    engine::Armature* numberDisplay = nullptr;
    engine::Armature* background = nullptr;
    engine::Armature* overlay = nullptr;
    engine::Label* counterLabel = nullptr;
};
