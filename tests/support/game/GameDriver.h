// Boots the real game headless on the test driver: the application's own start-up, a store file
// in the driver's data folder (so a second process can pick the game up again), no Java side and
// a recording sound backend.
#pragma once

#include <functional>
#include <string>

#include "engine/platform/Application.h"
#include "game/board/MoveDir.h"
#include "tests/support/TestDriver.h"

class AppDelegate;
class GameLayer;
class MapScene;

namespace engine {
class RecordingAudioBackend;
}

class GameDriver {
public:
    explicit GameDriver(engine::Size frame = engine::Size(480, 800));
    ~GameDriver();

    // Runs the application's start-up as on that platform; the title scene starts.
    void launch(engine::TargetPlatform platform = engine::TargetPlatform::Desktop);
    // Unless this is set before `launch`, the profile has had its seven daily gifts, so the map
    // opens without the sign-in in front of it.
    bool offerDailyGift = false;
    AppDelegate& app() { return *_app; }
    testing_support::TestDriver& driver() { return _driver; }
    engine::RecordingAudioBackend& audio() { return *_audio; }

    // Steps frames until the condition holds; false when it does not within `maxFrames`.
    bool runUntil(const std::function<bool()>& condition, int maxFrames = 1200);
    // Waits for a shown node of that name and taps its centre.
    bool tapWhenShown(const std::string& name, int maxFrames = 1200);
    // The game layer on screen, or null.
    GameLayer* game() const;
    // The level map on screen, or null.
    MapScene* map() const;
    // From the launched title straight to a live board of that campaign level, as the host's
    // --level does; false when the board does not come. The tutorial's explanations that wait for
    // a tap, before the board comes and once it is there, are tapped through as a reader would.
    bool openLevel(int level);
    // Waits for a live board of that level as `openLevel` does, tapping through the tutorial.
    bool reachLevel(int level, int maxFrames = 1200);
    // A tutorial step is on screen that waits for a tap on its shade.
    bool guideWaitsForTap() const;
    // Taps the shade (outside its window) while the tutorial waits for taps; false when it still
    // waits after `maxFrames`.
    bool tapThroughGuide(int maxFrames = 600);
    // A live campaign board of that level is on screen, at rest.
    bool onLevel(int level) const;
    // A swipe of 200 points from the window's centre, then frames for the move to end.
    void swipe(MoveDir dir);

private:
    testing_support::TestDriver _driver;
    engine::RecordingAudioBackend* _audio = nullptr;
    AppDelegate* _app = nullptr;
};
