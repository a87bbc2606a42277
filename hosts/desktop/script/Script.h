// The command language of scripted runs: one command a line, "#" starts a comment.
//
//     wait FRAMES                frames to run
//     seconds S                  game time to run
//     swipe up|down|left|right   200 design points from the window's centre, over 6 frames
//     drag X1 Y1 X2 Y2           the same between two points
//     tap X Y                    design coordinates, origin bottom left, inside the frame
//     tap NAME                   the centre of the front-most visible node of that name (inside the frame)
//     wait-for NAME [FRAMES]     frames until a node of that name is shown (it and every parent visible
//                                on the running scene), at most FRAMES (600 unless given)
//     key back                   the back key
//     screenshot FILE.png        the running scene as a picture (".jpg" works too)
//     dump FILE.json             the running scene's node tree
//     clock +SECONDS             moves the calendar forward
//     quit                       ends the run
//
// A recorded game (--record) is written with these as well, each queued for the next frame
// without running one:
//
//     touch down|move|up X Y     one touch event at a point, design coordinates
//     key down|up back           one event of the back key
//     background, foreground     the game goes to the background and comes back
//     frame WxH                  the window is resized to that many pixels
//     level N                    campaign level N opens through the loading screen, as the
//                                exerciser opens it (the program only)
//     gold +N                    the player is given N gold, as the exerciser tops up a purchase
//                                (the program only)
//     map-dialog KIND CHOICE     the exerciser opens one of the map's dialogs (KIND 0 to 5, its
//                                choices drawn from CHOICE; the program only)
//     play-on                    the game asked to end, and the run goes on (the exerciser's does)
//
// and starts with the run's settings, which only the program takes, before any other command
// (the command line's own win over them):
//
//     seed N                     as --seed N
//     start-clock TIME           as --clock TIME
//     frame WxH                  as --frame WxH, when before anything else
//
// The text may start with a UTF-8 byte-order mark and end its lines with CR LF. A tap outside the
// frame (where no finger can touch) and a wait-for that runs out fail when they run.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace host {

struct ScriptCommand {
    enum class Kind {
        Wait,
        Seconds,
        Drag,
        TapPoint,
        TapName,
        WaitFor,
        KeyBack,
        Screenshot,
        Dump,
        Clock,
        Quit,
        Touch,  // phase in `phase`, at `from`
        Key,    // the back key, `pressed` or released
        Background,
        Foreground,
        Frame,       // `from` holds the width and height in pixels
        Seed,        // `seed`
        StartClock,  // `text`, checked by the program, which starts the calendar there
        Level,       // `frames` holds the level
        PlayOn,
        Gold,       // `frames` holds the gold
        MapDialog,  // `frames` holds the kind, `seed` the choice
    };
    // The frames a wait-for runs at most unless it says.
    static constexpr long kDefaultWaitFrames = 600;
    Kind kind = Kind::Wait;
    int line = 0;
    long frames = 0;        // Wait, WaitFor (the limit)
    double seconds = 0;     // Seconds, Clock
    engine::Vec2 from, to;  // Drag, TapPoint (from)
    // A swipe is a drag from the window's centre, known only when it runs.
    bool fromCentre = false;
    std::string text;  // TapName, WaitFor, Screenshot, Dump, StartClock
    int phase = 0;     // Touch: 0 down, 1 move, 2 up
    bool pressed = false;
    unsigned long seed = 0;
};

struct Script {
    std::string name;
    std::vector<ScriptCommand> commands;
    // The run's settings from its first lines (seed, start-clock, frame), when it has them.
    const ScriptCommand* setting(ScriptCommand::Kind kind) const;
};

// The whole text is checked before anything runs; a fault gives false and "NAME:LINE: what".
bool parseScript(const std::string& text, const std::string& name, Script& out, std::string& error);
bool loadScript(const std::string& path, Script& out, std::string& error);

}  // namespace host
