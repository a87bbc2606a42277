// What the scenarios of the map's dialogs share: a profile written before it loads, the map
// reached from the title, and taps on a dialog's widgets as a player makes them.
#pragma once

#include <map>
#include <string>

#include "engine/core/Director.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/screens/MapScene.h"
#include "tests/support/game/GameDriver.h"

namespace meta_dialogs {

// A later start (not the first) with this progress: the highest unlocked level and level records
// ("level,bestStars,plays,wins,energyBudget,starsCounted"). Call after launch, before the title's
// first load reads the profile.
inline void storeProgress(int maxLevel, const std::map<int, std::string>& records = {}) {
    GameTools::saveIntForKey("maxLevel", maxLevel);
    for (const auto& [level, text] : records) GameTools::saveStringForKey("levelinfo" + std::to_string(level), text);
    GameTools::saveIntForKey("loginCount", 1);
    LevelManage::getInstance()->init();
}

// The clock at a local date and time; from then on it runs with the game's frames.
inline void setClock(int year, int month, int day, int hour = 12) {
    engine::Clock& clock = engine::Director::getInstance()->getClock();
    clock.setUtcOffset(0);
    clock.setTime(clock.fromLocalTime(year, month, day, hour, 0, 0));
}

// The title's campaign button, then the map once its entry dialogs may open; with `settled`, also
// once it takes touches again (no entry dialog kept it waiting).
inline bool openMap(GameDriver& g, bool settled = true) {
    if (!g.tapWhenShown("kaishi")) return false;
    return g.runUntil([&] { return g.map() && g.map()->isRunning() && (!settled || !g.map()->getChildByTag(1000)); },
                      900);
}

template <typename Dialog>
Dialog* childOf(engine::Node* parent) {
    if (!parent) return nullptr;
    for (engine::Node* child : parent->getChildren()) {
        if (auto* dialog = dynamic_cast<Dialog*>(child)) return dialog;
    }
    return nullptr;
}

template <typename Dialog>
int countOf(engine::Node* parent) {
    int n = 0;
    if (parent) {
        for (engine::Node* child : parent->getChildren()) n += dynamic_cast<Dialog*>(child) != nullptr;
    }
    return n;
}

inline engine::ui::Widget* widgetIn(engine::Node* root, const std::string& name) {
    return root ? engine::ui::Helper::seekWidgetByName(root, name) : nullptr;
}

// A tap on the widget's centre through the real input, and two frames for it to arrive.
inline bool tapIn(GameDriver& g, engine::Node* root, const std::string& name) {
    engine::ui::Widget* widget = widgetIn(root, name);
    if (!widget) return false;
    g.driver().tap(testing_support::TestDriver::centreOf(widget));
    g.driver().runFrames(2);
    return true;
}

}  // namespace meta_dialogs
