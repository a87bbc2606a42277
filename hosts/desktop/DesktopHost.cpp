// The desktop host loop.
#include "hosts/desktop/DesktopHost.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <deque>
#include <limits>

#include "engine/backend/sdl/SdlWindow.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/View.h"
#include "engine/platform/Application.h"
#include "engine/scene/Renderer.h"
#include "hosts/common/HostLaunch.h"
#include "hosts/desktop/AssetFolder.h"
#include "hosts/desktop/Monkey.h"
#include "hosts/desktop/script/SceneCapture.h"
#include "hosts/desktop/script/ScriptRunner.h"

#ifndef MM_DEFAULT_ASSET_DIR
#define MM_DEFAULT_ASSET_DIR "assets"
#endif

namespace host {

int DesktopHost::run(engine::Application& app, const std::vector<std::string>& neededAssets) {
    LaunchSettings settings;
    settings.assetDir = _options.assetDir.empty() ? MM_DEFAULT_ASSET_DIR : _options.assetDir;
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
    settings.seed = _options.seed;
    settings.clock = _options.clock;
    // Headless runs are silent and keep a record of what would have played.
    settings.sound = !_options.headless;
    if (!_options.scriptPath.empty()) {
        Script script;
        std::string error;
        if (!loadScript(_options.scriptPath, script, error)) {
            std::fprintf(stderr, "merge-meadow: %s\n", error.c_str());
            return 1;
        }
        _script = std::move(script);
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
    _javaSide.openSharedPictures = !_options.headless;
    installDesktopJavaSide(_javaSide);
    std::string error;
    const LaunchResult launched = launchApplication(settings, app, error);
    if (launched != LaunchResult::Launched) {
        std::fprintf(stderr, "merge-meadow: %s\n", error.c_str());
        return launched == LaunchResult::NoAssetFolder ? 2 : 1;
    }
    int status = _options.monkeyEvents ? runMonkey(app, life ? &*life : nullptr)
                 : _options.headless   ? runHeadless()
                                       : runWindow();
    if (status == 0 && !_options.screenshotPath.empty() && !saveScreenshot(_options.screenshotPath)) status = 1;
    shutDownApplication();
    return status;
}

int DesktopHost::runScript(const std::function<std::optional<double>()>& stepFrame) {
    std::string error;
    const ScriptRunner::Outcome outcome = ScriptRunner(stepFrame).run(*_script, error);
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
    // Drawing every frame would make a long run slow; every 30th frame still draws each screen.
    long frameCount = 0;
    const uint32_t seed = _options.seed.value_or(1);
    Monkey monkey(app, seed, life ? life->index : 0, [director, &renderer, &frameCount] {
        director->setRenderer(++frameCount % 30 == 0 ? renderer.get() : nullptr);
        if (director->isAnimating()) director->mainLoop(kHeadlessStep);
    });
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
    auto renderer = engine::Renderer::createOffscreen(static_cast<int>(frame.width), static_cast<int>(frame.height));
    director->setRenderer(renderer.get());
    // A script runs to its end; without one the run lasts ten seconds of game time.
    const long limit = _options.frames.value_or(_script ? std::numeric_limits<long>::max() : 600);
    long frames = 0;
    auto stepFrame = [&]() -> std::optional<double> {
        if (frames >= limit || _javaSide.quitRequested) return std::nullopt;
        ++frames;
        if (director->isAnimating()) director->mainLoop(kHeadlessStep);
        return kHeadlessStep;
    };
    int status = 0;
    if (_script) {
        status = runScript(stepFrame);
        if (status == 0 && !_scriptEnded && _options.frames) {
            while (stepFrame()) {
            }
        }
    } else {
        while (stepFrame()) {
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
        engine::sdl::SdlWindow::open(view->getTitle(), static_cast<int>(frame.width), static_cast<int>(frame.height));
    if (!window) {
        std::fprintf(stderr, "merge-meadow: cannot open a window (try --headless)\n");
        return 1;
    }
    director->setRenderer(window->getRenderer());
    // The window manager may have given another size than the one asked for.
    const engine::Size opened = window->getFrameSize();
    if (opened != frame) {
        view->setFrameSize(opened.width, opened.height);
        view->adoptFrameShape();
    }
    engine::Application* app = engine::Application::getInstance();
    engine::EventDispatcher* input = director->getEventDispatcher();
    // Arrow keys play a swipe over the next frames, as a finger would.
    std::deque<std::pair<engine::TouchPhase, engine::Vec2>> gesture;
    double last = engine::sdl::SdlWindow::seconds();
    long frames = 0;
    bool closed = false;
    auto stepFrame = [&]() -> std::optional<double> {
        if (closed || _javaSide.quitRequested || (_options.frames && frames >= *_options.frames)) return std::nullopt;
        auto events = window->pollEvents(*director);
        if (events.quit) {
            closed = true;
            return std::nullopt;
        }
        if (events.resized) {
            const engine::Size size = window->getFrameSize();
            view->setFrameSize(size.width, size.height);
        }
        if (events.hidden && app) app->applicationDidEnterBackground();
        if (events.shown && app) app->applicationWillEnterForeground();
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
        if (!gesture.empty()) {
            input->queueTouch(gesture.front().first, gesture.front().second);
            gesture.pop_front();
        }
        const double now = engine::sdl::SdlWindow::seconds();
        const double step = std::min(now - last, kMaxWindowStep);
        last = now;
        if (director->isAnimating()) {
            director->mainLoop(step);
            ++frames;
        }
        window->present();
        const double spent = engine::sdl::SdlWindow::seconds() - now;
        engine::sdl::SdlWindow::sleepSeconds(director->getAnimationInterval() - spent);
        return step;
    };
    int status = 0;
    if (_script) status = runScript(stepFrame);
    if (status == 0 && !_scriptEnded) {
        while (stepFrame()) {
        }
    }
    director->setRenderer(nullptr);
    return status;
}

}  // namespace host
