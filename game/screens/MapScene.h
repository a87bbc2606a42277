// The level map: a scrolling meadow with one button per level, the player's counters, the flying
// saucer that carries the player to a newly opened level, and the way into a level's start dialog.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class Armature;
class FiniteTimeAction;
class Ref;
class Scene;
namespace ui {
class LoadingBar;
class ScrollView;
class Text;
class TextAtlas;
class Widget;
}  // namespace ui
}  // namespace engine

class ShopScene;

class MapScene : public engine::Layer {
public:
    // A new scene holding a new map that starts at `level`: 0 for a plain visit, or the level after
    // the one just won.
    static engine::Scene* scene(int level);
    static MapScene* create();
    ~MapScene() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void setBeginLevel(int level) { beginLevel = level; }
    int getBeginLevel() const { return beginLevel; }

    void updateGold();
    void updateTili();
    void updateLottery();
    // Flies a reward icon from the middle of the screen into its counter (0 gold, 100 silver,
    // 12 energy, any other prop the bag).
    void addProp(int id);
    // The same for a copy of a dialog's reward widget (its tag is the id); `then` runs at the end.
    void addProp(engine::ui::Widget* widget, engine::FiniteTimeAction* then);
    // Makes room for an advertisement banner at the bottom, or gives it back.
    void banner(bool shown);

    // The entry dialogs, 0.2 s after the map came on stage.
    void startUI(float dt);
    // The unlock of a newly opened level, tried every 0.1 s until no entry dialog is open.
    void openLevel(float dt);
    void levelEvent(engine::Ref* sender, int type);
    void buttonEvent(engine::Ref* sender, int type);
    // The decoration animation of that name, made once for the run and reused.
    static engine::Armature* getDonghua(const std::string& name, bool delayed);

    // The dialog the map opened on entry (the level award); the unlock waits while it is open.
    void setOpenDialog(engine::Node* dialog) { openDialog = dialog; }
    engine::Node* getOpenDialog() const { return openDialog; }

    // For tests and tools: what the map shows.
    engine::ui::ScrollView* getScrollView() const { return scrollView; }
    engine::ui::Widget* getLevelPanel(int level) const;
    engine::Armature* getSaucer() const { return saucer; }
    engine::Armature* getMarker() const { return marker; }
    // Whether a level has a record in the level table; one without shows as not available.
    static bool isLevelAvailable(int level);
    // The discount offer is due for a level that failed again and again: never won, started a
    // multiple of (level div 50 + 3) times, with an offer prop, and not the level offered last.
    static bool isOfferDue(int level);
    // The vertical scroll percent that puts a panel whose top is at `panelTop` a third up the
    // window; a map that fits its view has nothing to scroll and stays at 0.
    static float scrollPercentFor(float panelTop, float innerHeight, float viewHeight, float windowHeight);

    // The map while it is on stage, else none.
    static MapScene* _oneself;
    // The newest unlocked level the map has shown.
    static int mapMaxLevel;
    // After the unlock animation, open the new level's start dialog.
    static bool isPopupNext;
    // The one shop of the run, made on the first visit to the map.
    static ShopScene* shopMenu;

private:
    MapScene() = default;
    void buildDecorations();
    void wireOverlay();
    void showCounters();
    void showPanels();
    void placeMarker(int level);
    void scrollToLevel(int level, float time);
    void placeClouds();
    void placeSaucer();
    // Opens the start dialog of the catalogue's current level, or the discount offer when it is due.
    void openStartDialog();
    void openSettings();
    // The shop grows out of the button that opened it.
    void openShop(engine::ui::Widget* from, int page);
    // The cap raise while the cap can rise, else the energy shop; nothing below level 16.
    void openEnergyDialog();
    // The sign-in or the level award is still open.
    bool hasEntryDialog() const;
    void finishUnlock(int level);
    engine::Vec2 panelCentre(int level) const;
    void squash(engine::Node* node);
    void flyIntoCounter(engine::Node* icon, int id, engine::FiniteTimeAction* then);

    engine::Node* openDialog = nullptr;
    engine::ui::Widget* mapLayout = nullptr;
    engine::ui::Widget* overlay = nullptr;
    engine::ui::TextAtlas* silverLabel = nullptr;
    engine::ui::TextAtlas* goldLabel = nullptr;
    engine::ui::TextAtlas* energyLabel = nullptr;
    engine::ui::LoadingBar* energyBar = nullptr;
    engine::ui::Text* countdownLabel = nullptr;
    int beginLevel = 0;
    engine::Armature* saucer = nullptr;
    engine::Armature* marker = nullptr;
    engine::ui::ScrollView* scrollView = nullptr;
    engine::Armature* cloud = nullptr;
    bool startDone = false;

    // The decoration animations, kept by name for the whole run.
    static std::map<std::string, engine::Armature*>& s_donghua;
};
