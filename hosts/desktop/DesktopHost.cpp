// The desktop host loop.
#include "hosts/desktop/DesktopHost.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <deque>
#include <limits>
#include <random>

#include "engine/backend/sdl/SdlWindow.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/View.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ImageCodec.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/SceneFingerprint.h"
#include "engine/storage/KeyValueStore.h"
#include "hosts/common/HostLaunch.h"
#include "hosts/desktop/AssetFolder.h"
#include "hosts/desktop/Monkey.h"
#include "hosts/desktop/script/SceneCapture.h"
#include "hosts/desktop/script/ScriptRunner.h"

namespace host {

int DesktopHost::run(engine::Application& app, const std::vector<std::string>& neededAssets) {
    LaunchSettings settings;
    settings.assetDir = _options.assetDir.empty() ? findAssetFolder(neededAssets) : _options.assetDir;
    const std::string assetProblem = checkAssetFolder(settings.assetDir, neededAssets);
    if (!assetProblem.empty()) {
        std::fprintf(stderr, "merge-meadow: %s\n", assetProblem.c_str());
        return 2;
    }
    settings.dataDir = _options.dataDir;
    if (_options.frameGiven || _options.headless) {
        engine::Size frame(static_cast<float>(_options.frameWidth), static_cast<float>(_options.frameHeight));
        // A window is never smaller than its minimum; a headless frame may be any size.
        if (!_options.headless && !_options.monkeyEvents) {
            const engine::Size smallest = engine::sdl::SdlWindow::minimumFrameSize();
            frame = engine::Size(std::max(frame.width, smallest.width), std::max(frame.height, smallest.height));
        }
        settings.frame = frame;
    }
    if (!_options.headless && !_options.monkeyEvents) {
        // The window opens as it was left, unless told its frame.
        if (!_options.dataDir.empty()) engine::FileUtils::getInstance().setWritablePath(_options.dataDir);
        _place = WindowPlace::load();
        if (!_options.frameGiven && _place.width > 0) {
            const engine::Size smallest = engine::sdl::SdlWindow::minimumFrameSize();
            settings.frame = engine::Size(std::max(static_cast<float>(_place.width), smallest.width),
                                          std::max(static_cast<float>(_place.height), smallest.height));
        }
    }
    settings.seed = _options.seed;
    settings.clock = _options.clock;
    // Headless runs are silent and keep a record of what would have played.
    settings.sound = !_options.headless;
    if (!_options.scriptPath.empty()) {
        Script script;
        std::string error;
        if (!loadScript(_options.scriptPath, script, error) || !takeScriptSettings(script, settings, error)) {
            std::fprintf(stderr, "merge-meadow: %s\n", error.c_str());
            return 1;
        }
        _script = std::move(script);
    }
    if (!_options.recordPath.empty()) {
        std::string error;
        if (_options.relaunchEvery) {
            std::fprintf(stderr, "merge-meadow: --record follows one game, not the lives of --relaunch\n");
            return 2;
        }
        if (!_recorder.open(_options.recordPath, error)) {
            std::fprintf(stderr, "merge-meadow: %s\n", error.c_str());
            return 2;
        }
        // A record replays only with the seed and the calendar it was played with.
        if (!settings.seed) settings.seed = std::random_device()();
        settings.clock = recordedClock(settings.clock);
    }
    // Without a display the window would run on unseen, so the program says so before the game starts.
    if (!_options.headless && !_options.monkeyEvents) {
        std::string problem;
        if (!engine::sdl::SdlWindow::startVideo(problem)) {
            std::fprintf(stderr,
                         "merge-meadow: there is no display for the window (%s); use --headless to run without "
                         "one, or xvfb-run -a merge-meadow ... to give it a virtual one\n",
                         problem.c_str());
            return 2;
        }
    }
    std::optional<MonkeyLives::Life> life;
    if (_options.monkeyEvents && _options.relaunchEvery) {
        engine::Clock start;
        if (_options.clock) {
            const ClockSetting& c = *_options.clock;
            start.setUtcOffset(c.utcOffsetSeconds);
            start.setTime(start.fromLocalTime(c.year, c.month, c.day, c.hour, c.minute, c.second));
        }
        MonkeyLives lives(*_options.monkeyEvents, _options.seed.value_or(1), *_options.relaunchEvery, start.now());
        life.emplace();
        if (std::optional<int> status = lives.run(*life)) return *status;
        // A child process, for one life of the game: the calendar goes on from where the last life left it.
        settings.clock.reset();
        engine::Clock& clock = engine::Director::getInstance()->getClock();
        clock.setUtcOffset(_options.clock ? _options.clock->utcOffsetSeconds : std::nullopt);
        clock.setTime(life->clock);
        if (settings.seed) settings.seed = *settings.seed + static_cast<uint32_t>(life->index);
    }
    engine::Application::setLanguage(_options.language.empty() ? languageFromEnvironment() : _options.language);
    _javaSide.openSharedPictures = !_options.headless;
    installDesktopJavaSide(_javaSide);
    std::string error;
    const LaunchResult launched = launchApplication(settings, app, error);
    if (launched != LaunchResult::Launched) {
        std::fprintf(stderr, "merge-meadow: %s\n", error.c_str());
        return launched == LaunchResult::NoAssetFolder ? 2 : 1;
    }
    if (_recorder.isOpen()) {
        engine::Director* director = engine::Director::getInstance();
        const engine::Size frame = director->getView()->getFrameSize();
        _recorder.start(*settings.seed, formatClockSetting(*settings.clock), static_cast<int>(frame.width),
                        static_cast<int>(frame.height), *director);
    }
    // Played fast, saves wait a moment and are committed together (see keepHeldWrites).
    if (_options.fast) engine::KeyValueStore::getInstance().holdWrites(true);
    int status = _options.monkeyEvents ? runMonkey(app, life ? &*life : nullptr)
                 : _options.headless   ? runHeadless()
                                       : runWindow();
    engine::KeyValueStore::getInstance().holdWrites(false);
    _recorder.finish();
    if (status == 0 && !_options.screenshotPath.empty() && !saveScreenshot(_options.screenshotPath)) status = 1;
    shutDownApplication();
    return status;
}

bool DesktopHost::takeScriptSettings(const Script& script, LaunchSettings& settings, std::string& error) const {
    if (const ScriptCommand* seed = script.setting(ScriptCommand::Kind::Seed); seed && !_options.seed) {
        settings.seed = static_cast<uint32_t>(seed->seed);
    }
    if (const ScriptCommand* start = script.setting(ScriptCommand::Kind::StartClock)) {
        const auto clock = parseClockSetting(start->text);
        if (!clock) {
            error = script.name + ":" + std::to_string(start->line) +
                    ": start-clock wants a date and time such as \"2026-12-31 23:59:50\", not \"" + start->text + "\"";
            return false;
        }
        if (!_options.clock) settings.clock = clock;
    }
    if (const ScriptCommand* frame = script.setting(ScriptCommand::Kind::Frame); frame && !_options.frameGiven) {
        settings.frame = engine::Size(frame->from.x, frame->from.y);
    }
    return true;
}
ClockSetting DesktopHost::recordedClock(const std::optional<ClockSetting>& given) {
    // The calendar starts where it was asked to, or now; either way in a fixed zone, so that a
    // replay elsewhere shows the same days.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    ClockSetting clock;
    if (given) {
        clock = *given;
    } else {
        clock.year = local.tm_year + 1900;
        clock.month = local.tm_mon + 1;
        clock.day = local.tm_mday;
        clock.hour = local.tm_hour;
        clock.minute = local.tm_min;
        clock.second = local.tm_sec;
    }
    if (!clock.utcOffsetSeconds) clock.utcOffsetSeconds = static_cast<int>(local.tm_gmtoff);
    return clock;
}
void DesktopHost::toBackground() {
    _recorder.background();
    if (engine::Application* app = engine::Application::getInstance()) app->applicationDidEnterBackground();
}
void DesktopHost::toForeground() {
    _recorder.foreground();
    if (engine::Application* app = engine::Application::getInstance()) app->applicationWillEnterForeground();
}
void DesktopHost::resizeTo(int width, int height) {
    _recorder.resized(width, height);
    engine::Director::getInstance()->getView()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
}
void DesktopHost::openLevel(int level) {
    _recorder.levelOpened(level);
    Monkey::openLevel(level);
}
void DesktopHost::giveGold(int gold) {
    _recorder.goldGiven(gold);
    Monkey::giveGold(gold);
}

void DesktopHost::openMapDialog(int kind, uint32_t choice) {
    _recorder.mapDialogOpened(kind, choice);
    Monkey::openMapDialog(kind, choice);
}

void DesktopHost::keepHeldWrites() {
    // A quarter of a second of play at most waits for its commit: a crash loses no more.
    const auto now = std::chrono::steady_clock::now();
    if (now - _lastCommit < std::chrono::milliseconds(250)) return;
    _lastCommit = now;
    engine::KeyValueStore::getInstance().commitHeld();
}
void DesktopHost::keepCalendarWithTheWall() {
    if (!_recorder.isOpen()) return;
    // Recorded, the calendar moves with game time, which falls behind the wall in the background or
    // on a slow machine: the calendar catches up, and the record says so.
    const double wall = engine::sdl::SdlWindow::seconds();
    if (_wallStart < 0) _wallStart = wall;
    engine::Clock& clock = engine::Director::getInstance()->getClock();
    const double behind = (wall - _wallStart) - clock.getManualElapsed();
    if (behind > 1) clock.advance(behind);
}

int DesktopHost::runScript(const ScriptRunner::FrameStep& stepFrame) {
    std::string error;
    ScriptRunner::Hooks hooks;
    hooks.background = [this] { toBackground(); };
    hooks.foreground = [this] { toForeground(); };
    hooks.resize = [this](int width, int height) { resizeTo(width, height); };
    hooks.openLevel = [this](int level) { openLevel(level); };
    hooks.playOn = [this] { _javaSide.quitRequested = false; };
    hooks.giveGold = [this](int gold) { giveGold(gold); };
    hooks.openMapDialog = [this](int kind, uint32_t choice) { openMapDialog(kind, choice); };
    const ScriptRunner::Outcome outcome = ScriptRunner(stepFrame, hooks).run(*_script, error);
    if (outcome == ScriptRunner::Outcome::Failed) {
        std::fprintf(stderr, "merge-meadow: %s\n", error.c_str());
        return 1;
    }
    _scriptEnded = outcome != ScriptRunner::Outcome::Finished;
    return 0;
}

int DesktopHost::runMonkey(engine::Application& app, const MonkeyLives::Life* life) {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size frame = director->getView()->getFrameSize();
    auto renderer = engine::Renderer::createOffscreen(static_cast<int>(frame.width), static_cast<int>(frame.height));
    // Drawing every frame would make a long run slow; every 30th step still draws each screen
    // (played fast, every 300th: the run is for the game's rules and screens more than pictures).
    long steps = 0;
    const bool fast = _options.fast;
    const long drawEvery = fast ? 300 : 30;
    const uint32_t seed = _options.seed.value_or(1);
    // In a life of a run with relaunches, the game asking to end ends the life; otherwise the
    // exerciser plays on.
    const bool playOn = life == nullptr;
    Monkey monkey(app, seed, life ? life->index : 0,
                  [this, director, &renderer, &steps, fast, drawEvery, playOn](long most) -> long {
                      director->setRenderer(++steps % drawEvery == 0 ? renderer.get() : nullptr);
                      const long frames = fast ? director->framesUntilNextEvent(kHeadlessStep, most) : 1;
                      _recorder.beforeStep();
                      if (director->isAnimating()) director->mainLoop(frames * kHeadlessStep);
                      _recorder.afterStep(frames);
                      if (playOn && _javaSide.quitRequested) {
                          _javaSide.quitRequested = false;
                          _recorder.playedOn();
                      }
                      if (fast) keepHeldWrites();
                      return frames;
                  });
    monkey.setLifecycle([this] { toBackground(); }, [this] { toForeground(); });
    monkey.setLevelOpener([this](int level) { openLevel(level); });
    monkey.setGoldGiver([this](int gold) { giveGold(gold); });
    monkey.setMapDialogOpener([this](int kind, uint32_t choice) { openMapDialog(kind, choice); });
    std::string failure;
    Monkey::Outcome outcome = Monkey::Outcome::Finished;
    if (life && life->before) {
        const std::string difference = monkey.checkRelaunch(*life->before, life->orBefore);
        if (!difference.empty()) {
            failure = "seed " + std::to_string(seed) + ", event " + std::to_string(life->eventBefore) + ": " +
                      life->howBefore + ", and launched again on the same data folder, " + difference;
            outcome = Monkey::Outcome::Failed;
        }
    }
    if (outcome != Monkey::Outcome::Failed) {
        if (life) {
            // The game asking to quit (the back key on the title) ends the life as a close does.
            monkey.liveOnce([this] { return _javaSide.quitRequested; });
            if (life->endEvent && life->ending == MonkeyLives::Ending::KillBetweenWrites) {
                monkey.endLifeAtWrite(*life->endEvent, life->endWrite);
            } else if (life->endEvent) {
                monkey.endLifeAt(*life->endEvent, life->endFrame);
            }
        }
        outcome = monkey.run(life ? life->firstEvent : 0, *_options.monkeyEvents, failure);
    }
    director->setRenderer(nullptr);
    if (life) {
        MonkeyLives::Report report;
        report.outcome = outcome;
        report.failure = failure;
        report.endedEvent = monkey.endedEvent();
        report.endedFrame = monkey.endedFrame();
        report.endedByQuit = monkey.endedByQuit();
        report.visits = monkey.visits();
        report.seen = monkey.seen();
        report.seenBeforeWrite = monkey.seenBeforeWrite();
        MonkeyLives::sendReport(*life, report);
        // A kill leaves no chance for anything more: no shutdown, no buffers written out.
        if (outcome == Monkey::Outcome::Ended && life->ending != MonkeyLives::Ending::Close && !monkey.endedByQuit()) {
            ::raise(SIGKILL);
        }
        return outcome == Monkey::Outcome::Failed ? 3 : 0;
    }
    if (outcome == Monkey::Outcome::Failed) {
        std::fprintf(stderr, "merge-meadow: monkey: %s\n", failure.c_str());
        return 3;
    }
    std::printf("merge-meadow: monkey: %ld events, no problem found; events by screen: %s\n", *_options.monkeyEvents,
                monkey.visits().describe().c_str());
    std::fflush(stdout);
    return 0;
}

int DesktopHost::runHeadless() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size frame = director->getView()->getFrameSize();
    // Played fast, nothing is drawn: screenshots draw the scene when they are taken.
    auto renderer = _options.fast ? nullptr
                                  : engine::Renderer::createOffscreen(static_cast<int>(frame.width),
                                                                      static_cast<int>(frame.height));
    director->setRenderer(renderer.get());
    // A script runs to its end; without one the run lasts ten seconds of game time.
    const long limit = _options.frames.value_or(_script ? std::numeric_limits<long>::max() : 600);
    long frames = 0;
    auto stepFrame = [&](long most) -> std::optional<ScriptRunner::Stepped> {
        if (frames >= limit || _javaSide.quitRequested) return std::nullopt;
        most = std::min(most, limit - frames);
        const long joined = _options.fast ? director->framesUntilNextEvent(kHeadlessStep, most) : 1;
        frames += joined;
        _recorder.beforeStep();
        if (director->isAnimating()) director->mainLoop(joined * kHeadlessStep);
        _recorder.afterStep(joined);
        if (_options.fast) keepHeldWrites();
        return ScriptRunner::Stepped{joined, joined * kHeadlessStep};
    };
    const long kRunOn = std::numeric_limits<long>::max();
    int status = 0;
    if (_script) {
        status = runScript(stepFrame);
        if (status == 0 && !_scriptEnded && _options.frames) {
            while (stepFrame(kRunOn)) {
            }
        }
    } else {
        while (stepFrame(kRunOn)) {
        }
    }
    director->setRenderer(nullptr);
    return status;
}

int DesktopHost::runWindow() {
    engine::Director* director = engine::Director::getInstance();
    engine::View* view = director->getView();
    const engine::Size frame = view->getFrameSize();
    auto window =
        engine::sdl::SdlWindow::open(kWindowTitle, static_cast<int>(frame.width), static_cast<int>(frame.height));
    if (!window) {
        std::fprintf(stderr, "merge-meadow: cannot open a window (try --headless)\n");
        return 1;
    }
    if (auto icon = engine::ImageCodec::loadContent("icon.png")) window->setIcon(*icon);
    if (_place.fullscreen) window->setFullscreen(true);
    // The window manager may have given another size than the one asked for.
    const engine::Size opened = window->getFrameSize();
    if (opened != frame) {
        view->setFrameSize(opened.width, opened.height);
        view->adoptFrameShape();
    }
    if (!window->isFullscreen())
        _place.width = static_cast<int>(opened.width), _place.height = static_cast<int>(opened.height);
    engine::Renderer* drawing = window->getRenderer();
    const bool vsync = window->hasVsync();
    const double frameInterval = vsync ? window->getRefreshInterval() : director->getAnimationInterval();
    // Frames are drawn only when they look different from the one on show.
    director->setRenderer(nullptr);
    std::optional<uint64_t> shown;
    bool redraw = true;
    engine::Application* app = engine::Application::getInstance();
    engine::EventDispatcher* input = director->getEventDispatcher();
    // Arrow keys play a swipe over the next frames, as a finger would.
    std::deque<std::pair<engine::TouchPhase, engine::Vec2>> gesture;
    double lastFrame = engine::sdl::SdlWindow::seconds();
    // The wait before a frame: nothing could have changed in it, so its game time is all given.
    double quiet = 0;
    long frames = 0;
    bool closed = false;
    bool away = false;  // in the background
    auto handle = [&](const engine::sdl::SdlWindow::Events& events) {
        if (events.quit) {
            // Closing the window keeps what going to the background keeps.
            if (!away && app) toBackground();
            closed = true;
            return;
        }
        if (events.toggleFullscreen) {
            window->setFullscreen(!window->isFullscreen());
            _place.fullscreen = window->isFullscreen();
            _place.save();
        }
        if (events.resized) {
            const engine::Size size = window->getFrameSize();
            resizeTo(static_cast<int>(size.width), static_cast<int>(size.height));
            if (!window->isFullscreen())
                _place.width = static_cast<int>(size.width), _place.height = static_cast<int>(size.height);
        }
        if (events.resized || events.exposed || events.toggleFullscreen) redraw = true;
        if (events.hidden && app && !away) {
            toBackground();
            away = true;
        }
        if (events.shown && app && away) {
            keepCalendarWithTheWall();
            toForeground();
            away = false;
            redraw = true;
        }
        for (engine::KeyCode key : events.swipeKeys) {
            if (!gesture.empty() || input->hasActiveTouch()) continue;
            const engine::Size win = director->getWinSize();
            const engine::Vec2 from(win.width / 2, win.height / 2);
            engine::Vec2 to = from;
            if (key == engine::KeyCode::UpArrow) to.y += kSwipeLength;
            if (key == engine::KeyCode::DownArrow) to.y -= kSwipeLength;
            if (key == engine::KeyCode::LeftArrow) to.x -= kSwipeLength;
            if (key == engine::KeyCode::RightArrow) to.x += kSwipeLength;
            gesture.emplace_back(engine::TouchPhase::Began, from);
            for (int i = 1; i < ScriptRunner::kGestureSteps; ++i) {
                gesture.emplace_back(engine::TouchPhase::Moved,
                                     from + (to - from) * (static_cast<float>(i) / ScriptRunner::kGestureSteps));
            }
            gesture.emplace_back(engine::TouchPhase::Ended, to);
        }
    };
    auto stepFrame = [&](long most) -> std::optional<ScriptRunner::Stepped> {
        // Until there is a frame to run: input, a picture to draw again, or the next moment anything
        // may change; the wait sleeps in the window's event queue, so that the window idles cool.
        for (;;) {
            if (closed || _javaSide.quitRequested || (_options.frames && frames >= *_options.frames)) {
                return std::nullopt;
            }
            handle(window->pollEvents(*director));
            if (closed) return std::nullopt;
            if (!gesture.empty() && !input->hasQueuedInput()) {
                input->queueTouch(gesture.front().first, gesture.front().second);
                gesture.pop_front();
            }
            const double since = engine::sdl::SdlWindow::seconds() - lastFrame;
            if (!director->isAnimating()) {
                // In the background no frames run and no game time passes.
                lastFrame += since;
                window->waitForEvent(0.25);
                continue;
            }
            // A script's wait for frames ends on time; while things move, frames come at the display's
            // pace (with vsync) or 60 a second.
            const bool urgent = redraw || input->hasQueuedInput();
            const double due =
                urgent ? 0 : std::max(std::min(director->timeToNextChange(), most * kHeadlessStep), frameInterval);
            if (due <= since + 0.0005) break;
            quiet = due;
            window->waitForEvent(due - since);
        }
        const double now = engine::sdl::SdlWindow::seconds();
        long ran = 1;
        double step = 0;
        if (_recorder.isOpen()) {
            // Recorded, game time goes in whole frames of 1/60 s, as headless, so that the record
            // replays; frames that changed nothing run as one step, as played fast.
            if (now - lastFrame > 1) lastFrame = now - kHeadlessStep;
            const long behind = std::max(1L, static_cast<long>((now - lastFrame) / kHeadlessStep + 1e-6));
            ran = director->framesUntilNextEvent(kHeadlessStep, behind);
            step = ran * kHeadlessStep;
            lastFrame += step;
        } else {
            step = std::min(now - lastFrame, std::max(kMaxWindowStep, quiet));
            ran = std::max(1L, std::lround(step / kHeadlessStep));
            lastFrame = now;
        }
        quiet = 0;
        keepCalendarWithTheWall();
        _recorder.beforeStep();
        director->mainLoop(step);
        _recorder.afterStep(ran);
        frames += ran;
        engine::SceneFingerprint fingerprint(drawing->getTargetSize());
        director->setRenderer(&fingerprint);
        director->drawScene();
        director->setRenderer(nullptr);
        if (redraw || fingerprint.getFingerprint() != shown) {
            director->setRenderer(drawing);
            director->drawScene();
            director->setRenderer(nullptr);
            window->present();
            shown = fingerprint.getFingerprint();
            redraw = false;
        }
        return ScriptRunner::Stepped{ran, step};
    };
    int status = 0;
    if (_script) status = runScript(stepFrame);
    if (status == 0 && !_scriptEnded) {
        while (stepFrame(std::numeric_limits<long>::max() / 2)) {
        }
    }
    if (!closed && !away && app) toBackground();
    _place.save();
    director->setRenderer(nullptr);
    return status;
}

}  // namespace host
