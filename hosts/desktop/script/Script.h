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
// The text may start with a UTF-8 byte-order mark and end its lines with CR LF. A tap outside the
// frame (where no finger can touch) and a wait-for that runs out fail when they run.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace host {

struct ScriptCommand {
    enum class Kind { Wait, Seconds, Drag, TapPoint, TapName, WaitFor, KeyBack, Screenshot, Dump, Clock, Quit };
    // The frames a wait-for runs at most unless it says.
    static constexpr long kDefaultWaitFrames = 600;
    Kind kind = Kind::Wait;
    int line = 0;
    long frames = 0;        // Wait, WaitFor (the limit)
    double seconds = 0;     // Seconds, Clock
    engine::Vec2 from, to;  // Drag, TapPoint (from)
    // A swipe is a drag from the window's centre, known only when it runs.
    bool fromCentre = false;
    std::string text;  // TapName, WaitFor, Screenshot, Dump
};

struct Script {
    std::string name;
    std::vector<ScriptCommand> commands;
};

// The whole text is checked before anything runs; a fault gives false and "NAME:LINE: what".
bool parseScript(const std::string& text, const std::string& name, Script& out, std::string& error);
bool loadScript(const std::string& path, Script& out, std::string& error);

}  // namespace host
