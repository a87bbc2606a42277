// The run: one thread builds the start boards, the workers play them.
#include "tools/level-checker/LevelCheck.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "game/board/BoardRules.h"

namespace {

// A job carries its own copy of the start board, so a worker never needs the builder's, and
// `level` is a place in the results, not the level's number.
struct Job {
    size_t level;  // index into the results
    int game;      // from 1
    GamePlan::Player player;
    BoardState start;
};

// A SplitMix64 step: the sums and products wrap modulo 2^64 and every step can be undone, so two
// different inputs never give the same seed, and inputs one apart come out far from each other.
uint64_t mix(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Jobs waiting for a worker; the builder waits while enough are queued.
class JobQueue {
public:
    explicit JobQueue(size_t room) : room(room) {}

    void push(Job job) {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is tested again after every wake-up, so a wake-up without cause lets
        // nothing in. A room of 0 would block the builder for good.
        hasRoom.wait(lock, [this] { return jobs.size() < room; });
        jobs.push_back(std::move(job));
        hasJob.notify_one();
    }
    void close() {
        std::lock_guard<std::mutex> lock(mutex);
        closed = true;
        // Every sleeping worker has to wake and see `closed`; waking just one could leave the
        // others asleep and the final join waiting for them.
        hasJob.notify_all();
    }
    // False once the queue is closed and empty.
    bool pop(Job& job) {
        std::unique_lock<std::mutex> lock(mutex);
        hasJob.wait(lock, [this] { return closed || !jobs.empty(); });
        // Past the wait, an empty queue can only mean a closed one. Jobs queued before the close
        // are still handed out first.
        if (jobs.empty()) return false;
        job = std::move(jobs.front());
        jobs.pop_front();
        hasRoom.notify_one();
        return true;
    }

private:
    // Guards `jobs` and `closed`; `room` does not change after construction.
    std::mutex mutex;
    std::condition_variable hasJob, hasRoom;
    std::deque<Job> jobs;
    size_t room;
    bool closed = false;
};

}  // namespace

GamePlan LevelCheck::planFor(const LevelSetup& setup, const CheckerOptions& options, int game,
                             GamePlan::Player player) {
    GamePlan plan;
    plan.player = player;
    plan.bot = options.bot;
    plan.pace = options.pace;
    plan.timedSpawnSeconds = setup.timedSpawnSeconds;
    // The board seed is the same for both players of a game; adding 1 or 2 before mixing gives
    // them separate dice. Nothing here depends on the thread or the time, so a game can be played
    // again from its number.
    plan.playerSeed = mix(setup.boardSeed(game) + (player == GamePlan::Player::Bot ? 1 : 2));
    return plan;
}

std::vector<LevelCheckResult> LevelCheck::run(const std::vector<int>& levels, const Progress& progress,
                                              const LevelDone& levelDone) {
    const auto started = std::chrono::steady_clock::now();
    // Sized once, before the workers start: they keep references to its entries, which a later
    // resize would break.
    std::vector<LevelCheckResult> results(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        LevelCheckResult& r = results[i];
        r.level = levels[i];
        r.loaded = LevelSetup::load(levels[i], r.setup, r.error);
        if (!r.loaded) continue;
        // The lists get their full length here, so that each worker writes a slot of its own
        // without a lock.
        r.bot.resize(static_cast<size_t>(options.games));
        r.random.resize(static_cast<size_t>(options.randomGames));
    }
    // Read once here: the rules' score table is shared by every thread afterwards.
    BoardRules::typeScore(kTileNumber);

    const int threads = options.jobs > 0 ? options.jobs : availableCores();
    // Four waiting jobs a thread keep the workers fed while bounding the boards held in memory: 8
    // threads mean at most 32 queued.
    JobQueue queue(static_cast<size_t>(threads) * 4);
    std::vector<std::atomic<int>> left(levels.size());
    std::atomic<long> played{0};
    long total = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        const int games = results[i].loaded ? options.games + options.randomGames : 0;
        // A level that did not load has 0 games left, so it is reported in its turn without
        // waiting for a worker.
        left[i] = games;
        total += games;
    }
    std::mutex doneMutex;
    std::condition_variable oneDone;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // The workers use the locals of this method by reference, so they must be joined before it
        // returns.
        workers.emplace_back([&] {
            Job job;
            while (queue.pop(job)) {
                LevelCheckResult& r = results[job.level];
                const GamePlan plan = planFor(r.setup, options, job.game, job.player);
                const auto began = std::chrono::steady_clock::now();
                GameResult result = LevelGame::play(job.start, plan);
                result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
                auto& into = job.player == GamePlan::Player::Bot ? r.bot : r.random;
                into[static_cast<size_t>(job.game - 1)] = std::move(result);
                ++played;
                // The count drops only after the result is stored, so whoever reads 0 here also
                // sees all the level's results. The worker that brings it to 0 wakes the calling
                // thread.
                if (--left[job.level] == 0) {
                    std::lock_guard<std::mutex> lock(doneMutex);
                    oneDone.notify_all();
                }
            }
        });
    }

    // Levels are reported in their order, each as soon as its games and those before it are over.
    size_t reported = 0;
    // Runs on the calling thread alone, so `reported` and the callbacks need no lock. A finished
    // level waits while an earlier one still has games left.
    auto reportFinished = [&] {
        while (reported < results.size() && left[reported] == 0) {
            LevelCheckResult& r = results[reported++];
            if (r.loaded) r.stats = LevelStats::of(r.bot, r.random);
            if (levelDone) levelDone(r);
        }
    };
    auto lastLine = std::chrono::steady_clock::now();
    auto tellProgress = [&] {
        const auto now = std::chrono::steady_clock::now();
        if (!progress || now - lastLine < std::chrono::seconds(5)) return;
        lastLine = now;
        const double s = std::chrono::duration<double>(now - started).count();
        char line[160];
        std::snprintf(line, sizeof line, "%ld of %ld games played, %zu of %zu levels done, %.0f s", played.load(),
                      total, reported, results.size(), s);
        progress(line);
    };

    const int most = std::max(options.games, options.randomGames);
    for (size_t i = 0; i < results.size(); ++i) {
        const LevelCheckResult& r = results[i];
        if (!r.loaded) continue;
        // With 200 bot games and 50 random ones, games 1 to 50 queue two jobs each and games 51 to
        // 200 one.
        for (int game = 1; game <= most; ++game) {
            // The bot and the random player start game g from the same board.
            BoardState start = r.setup.startBoard(r.setup.boardSeed(game), options.plays);
            // The random player's job takes a copy and must come first, since the bot's job moves
            // the board away.
            if (game <= options.randomGames) queue.push(Job{i, game, GamePlan::Player::Random, start});
            if (game <= options.games) queue.push(Job{i, game, GamePlan::Player::Bot, std::move(start)});
            if (game % 64 == 0) {
                reportFinished();
                tellProgress();
            }
        }
    }
    queue.close();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(doneMutex);
            // No condition is given because a missed or needless wake-up does no harm: the counts
            // are read again on each pass, at the latest a second later, which also keeps the
            // progress lines coming.
            oneDone.wait_for(lock, std::chrono::seconds(1));
        }
        reportFinished();
        if (reported == results.size()) break;
        tellProgress();
    }
    for (std::thread& w : workers) w.join();
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return results;
}
