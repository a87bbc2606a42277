// One tile: a level (showing 2^level), a type code, marks, and the animations that show them.
// Tiles are pooled: a game never destroys one, it hides it and takes it again.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"

class Floor;
class SXml;

namespace engine {
class Armature;
class Label;
}  // namespace engine

// What the undo prop needs to put a tile back.
struct TiledStep {
    int type = 10;
    int level = 0;
    int row = 0;
    int col = 0;
    bool onBoard = false;
};

class Tiled : public engine::Node {
public:
    static Tiled* create();
    bool init() override;

    // The number a level shows: 0 for level 0, else 2^level (index 16 is 0 too).
    static const int nums[17];
    // The tile table, read by the first tile.
    static SXml* tiledxml;
    // The end-of-move sound chosen during the move.
    static int playMusicIndex;
    static bool isplaymusic;
    // Keeps the most telling sound of a move: 5 over 2 over 15 over anything else.
    static void recordMusic(int code);

    // Resets the tile to a type and level: marks, overlay and counter go.
    void initTiled(int type, int level);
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

    bool isCanMove() const;
    // An obstacle that breaks when a neighbour merges (only while shown).
    bool isCompoundResolve() const;
    // A placeholder of level 0 that a number may move into.
    bool isNull() const;
    bool isMax() const { return Level > 14; }
    // The merge rule, asked of the moving tile with the tile it runs into.
    bool isCanCompound(const Tiled* target) const;
    // Asked of the target: absorbs the moving tile.
    void compound(Tiled* mover);
    // A level change with its goal reports and its animation.
    void change(int newLevel);
    void actionEnd();
    // Breaks an obstacle one step after a neighbour merged: snow, clouds and boxes lose a layer.
    void resolve();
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
    int temp_Level = 0;
    int NextLevel = 0;
    unsigned char IsEffect = 0;
    unsigned char IsFloating = 0;
    int Type = 10;
    int AddType = 0;
    int Row = 0;
    int Col = 0;
    float TiledScale = 1;
    std::vector<TiledStep> undoSteps;
    unsigned char TempBuff = 0;
    unsigned char IsBuffEffect = 0;
    int CompoundNum = 0;
    ::Floor* Floor = nullptr;
    unsigned char merged = 0;
    unsigned char holdsGem = 0;
    int bossBuff = 0;
    int compoundBuff = 0;
    int turnCount = 0;
    int turnsLeft = 0;
    int layersLeft = 1;
    unsigned char levelChanging = 0;
    int CompoundType = 10;
    std::string backgroundPicture;

private:
    Tiled() = default;
    void ensureNumberDisplay();
    void showMarkLabel(const std::string& text);
    void removeMarkLabel();
    void snowDisappear();
    void cloudDisappear();
    void boxDisappear();
    void onNumberEvent(const std::string& movement);
    static bool isCampaign();

    engine::Armature* numberDisplay = nullptr;
    engine::Armature* background = nullptr;
    engine::Armature* overlay = nullptr;
    engine::Label* counterLabel = nullptr;
};
