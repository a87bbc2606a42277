// The seven-day sign-in: one reward a calendar day, claimed from the map and flown into the bag.
#pragma once

#include "game/screens/MenuLayer.h"

namespace engine {
class Ref;
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

class SignScene : public MenuLayer {
public:
    static constexpr int kDays = 7;

    static SignScene* create();
    bool init() override;
    void onEnter() override;
    void buttonEvent(engine::Ref* sender, int type);

    // The day this dialog offers (the profile's sign count).
    int getDay() const { return day; }
    bool isClaimed() const { return claimed; }

private:
    SignScene() = default;
    void claim();
    void close();
    // A day's cell takes its claimed look.
    void showClaimed(engine::ui::Widget* cell);

    engine::ui::Widget* layout = nullptr;
    engine::ui::Widget* box = nullptr;
    int day = 0;
    bool claimed = false;
    bool leaving = false;
};
