// Recording a game as a script.
#include "hosts/desktop/script/ScriptRecorder.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

namespace host {

namespace {
// Enough digits that the script reads back the same float and double.
std::string number(double value, int digits) {
    // With 17 digits the longest text is 24 characters (sign, digits, point and an exponent such
    // as e-308), so it fits with its closing null.
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}
}  // namespace

// finish() still asks the director for its clock and dispatcher, so a recorder that was started
// must be finished or destroyed before the director goes.
ScriptRecorder::~ScriptRecorder() { finish(); }

bool ScriptRecorder::open(const std::string& path, std::string& error) {
    _file = std::fopen(path.c_str(), "w");
    if (!_file) error = "cannot write the record " + path;
    return _file != nullptr;
}

void ScriptRecorder::start(uint32_t seed, const std::string& clock, int width, int height, engine::Director& director) {
    if (!_file) return;
    _director = &director;
    std::fprintf(_file,
                 "# A game recorded by merge-meadow --record: merge-meadow --script FILE on a fresh\n"
                 "# data folder plays it again (headless too).\n");
    line("seed " + std::to_string(seed));
    line("start-clock " + clock);
    line("frame " + std::to_string(width) + "x" + std::to_string(height));
    // Marked before watching begins, so only later moves of the calendar become "clock" lines.
    _clockMark = director.getClock().getManualElapsed();
    // The observer holds `this`, so it must be cleared before the recorder goes; finish() does
    // that.
    director.getEventDispatcher()->setQueueObserver([this](const engine::EventDispatcher::QueuedInput& in) {
        noteClock();
        if (in.isKey) {
            if (in.key == engine::KeyCode::Back) line(std::string("key ") + (in.pressed ? "down" : "up") + " back");
            return;
        }
        // The phase's number picks the word, so this order must match the enum's. Scripts know
        // three phases, so the last two values both become "up".
        static const char* const kPhases[] = {"down", "move", "up", "up"};
        line(std::string("touch ") + kPhases[static_cast<int>(in.phase)] + " " + number(in.location.x, 9) + " " +
             number(in.location.y, 9));
    });
}

void ScriptRecorder::line(const std::string& text) {
    if (!_file) return;
    // Frames are only counted until something happens: after three single-frame steps a touch
    // writes "wait 3", then itself. With none counted no wait is written, so two inputs of one
    // frame stay in one frame.
    if (_frames > 0) std::fprintf(_file, "wait %ld\n", _frames);
    _frames = 0;
    std::fprintf(_file, "%s\n", text.c_str());
    std::fflush(_file);
}

void ScriptRecorder::noteClock() {
    if (!_director) return;
    const double elapsed = _director->getClock().getManualElapsed();
    if (elapsed - _clockMark > 1e-9) line("clock +" + number(elapsed - _clockMark, 17));
    _clockMark = elapsed;
}

void ScriptRecorder::beforeStep() { noteClock(); }

void ScriptRecorder::afterStep(long frames) {
    _frames += frames;
    // What the clock did while the frames ran counts as seen; only moves made between steps are
    // written.
    if (_director) _clockMark = _director->getClock().getManualElapsed();
}

void ScriptRecorder::background() {
    noteClock();
    line("background");
}

void ScriptRecorder::foreground() {
    noteClock();
    line("foreground");
}

void ScriptRecorder::resized(int width, int height) {
    noteClock();
    // The word that start() writes as a setting; once another command stands before it, the runner
    // takes it as a resize.
    line("frame " + std::to_string(width) + "x" + std::to_string(height));
}

void ScriptRecorder::levelOpened(int level) {
    noteClock();
    line("level " + std::to_string(level));
}

void ScriptRecorder::playedOn() { line("play-on"); }

void ScriptRecorder::goldGiven(int gold) {
    noteClock();
    line("gold +" + std::to_string(gold));
}

void ScriptRecorder::mapDialogOpened(int kind, uint32_t choice) {
    noteClock();
    line("map-dialog " + std::to_string(kind) + " " + std::to_string(choice));
}

void ScriptRecorder::finish() {
    if (!_file) return;
    // Must come before the file and director are let go, as it needs both.
    noteClock();
    // No further line will carry these frames, so without this wait the replay would end early.
    if (_frames > 0) std::fprintf(_file, "wait %ld\n", _frames);
    _frames = 0;
    std::fclose(_file);
    _file = nullptr;
    if (_director) _director->getEventDispatcher()->setQueueObserver(nullptr);
    _director = nullptr;
}

}  // namespace host
