// Writes what the player did as a script that plays the same game again (--record): the run's
// settings first, then every touch, key, trip to the background, move of the calendar and resize of
// the window, each after a wait for the frames that came before it. Lines are written as they
// happen, so a run that crashes leaves its record up to the crash.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {
class Director;
}

namespace host {

class ScriptRecorder {
public:
    ScriptRecorder() = default;
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;
    ~ScriptRecorder();

    // False, with `error` naming the file, when it cannot be written.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return _file != nullptr; }
    // The settings the game starts with (the calendar as --clock reads it), and from then on the
    // director's input queue and calendar are watched.
    void start(uint32_t seed, const std::string& clock, int width, int height, engine::Director& director);

    // Around each step of the host: before it, a move of the calendar made since the last step is
    // written; after it, the frames it ran are counted.
    void beforeStep();
    void afterStep(long frames);
    void background();
    void foreground();
    void resized(int width, int height);
    void levelOpened(int level);
    void goldGiven(int gold);
    void mapDialogOpened(int kind, uint32_t choice);
    // The game asked to end and the run went on.
    void playedOn();
    // The frames since the last line; the file is closed.
    void finish();

private:
    void line(const std::string& text);
    void noteClock();

    std::FILE* _file = nullptr;
    engine::Director* _director = nullptr;
    long _frames = 0;       // frames run since the last line
    double _clockMark = 0;  // the calendar's manual seconds when last seen
};

}  // namespace host
