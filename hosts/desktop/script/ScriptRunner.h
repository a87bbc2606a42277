// Runs a script against the running game through the real input queue, one frame at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "hosts/desktop/script/Script.h"

namespace host {

class ScriptRunner {
public:
    // What one call of the host's frame step ran.
    struct Stepped {
        long frames = 1;     // frames of 1/60 s headless; a window's frame is one frame
        double seconds = 0;  // game time
    };
    // Runs at least one frame and at most `most`: a host playing fast runs the frames in which
    // nothing but motion happens as one step. Nothing when the host must stop (window closed,
    // frame limit reached).
    using FrameStep = std::function<std::optional<Stepped>(long most)>;

    enum class Outcome {
        Finished,  // every command ran
        Quit,      // a quit command
        Stopped,   // the host stopped first
        Failed,    // a command could not be done; the error names the line
    };

    // What the host does for the game's trips to the background and for a resized window; by
    // default, what the application and the view do for them.
    struct Hooks {
        std::function<void()> background;
        std::function<void()> foreground;
        std::function<void(int width, int height)> resize;
        // Opens a campaign level; without one, the command does nothing.
        std::function<void(int level)> openLevel;
        // Forgets that the game asked to end; without one, nothing.
        std::function<void()> playOn;
        // Gives the player gold; without one, nothing.
        std::function<void(int gold)> giveGold;
        // Opens one of the map's dialogs; without one, nothing.
        std::function<void(int kind, uint32_t choice)> openMapDialog;
    };

    explicit ScriptRunner(FrameStep stepFrame, Hooks hooks = {});
    Outcome run(const Script& script, std::string& error);

    // Frames a drag or swipe moves over after touching down.
    static constexpr int kGestureSteps = 6;

private:
    bool step();
    // Runs up to `frames` frames; what was run, or nothing when the host stopped.
    std::optional<Stepped> stepUpTo(long frames);
    bool gesture(const engine::Vec2& from, const engine::Vec2& to);
    bool tap(const engine::Vec2& at);
    FrameStep _stepFrame;
    Hooks _hooks;
};

}  // namespace host
