// Adding up a level's games.
#include "tools/level-checker/LevelStats.h"

#include <algorithm>

namespace {

// The value at `share` of the way through the sorted values (the lower middle for a median).
int quantile(std::vector<int> values, double share) {
    // Besides giving 0 for no games, this keeps size() - 1 from wrapping round below.
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // The cast rounds down: of 4 values the median is at 0.5 * 3 = 1.5, so index 1; of 10 values,
    // share 0.9 gives 8.1, so index 8.
    const size_t at = static_cast<size_t>(share * static_cast<double>(values.size() - 1));
    return values[at];
}

}  // namespace

LevelStats LevelStats::of(const std::vector<GameResult>& bot, const std::vector<GameResult>& random) {
    LevelStats s;
    s.games = static_cast<int>(bot.size());
    std::vector<int> scores, moves, steps, seconds;
    for (const GameResult& r : bot) {
        s.botSwipes += static_cast<uint64_t>(r.swipes);
        s.lookedAt += r.lookedAt;
        s.botSeconds += r.seconds;
        switch (r.end) {
            case GameResult::End::Won:
                ++s.wins;
                // The clamp keeps the index inside the four slots; a win without stars goes to
                // slot 0.
                ++s.starWins[std::clamp(r.stars, 0, 3)];
                break;
            case GameResult::End::Stuck:
                ++s.stuck;
                break;
            case GameResult::End::OutOfSteps:
                ++s.outOfSteps;
                break;
            case GameResult::End::OutOfTime:
                ++s.outOfTime;
                break;
            case GameResult::End::TooLong:
                ++s.tooLong;
                break;
        }
    }
    // A second pass, because the first must have counted all the wins before it is known which
    // games the medians are taken from.
    for (const GameResult& r : bot) {
        if (s.wins > 0 && !r.won()) continue;
        scores.push_back(r.score);
        moves.push_back(r.moves);
        steps.push_back(r.stepsUsed);
        seconds.push_back(r.secondsUsed);
    }
    // Each median is sorted out on its own, so the four may come from different games.
    s.medianScore = quantile(scores, 0.5);
    s.medianMoves = quantile(moves, 0.5);
    s.medianSteps = quantile(steps, 0.5);
    s.medianSeconds = quantile(seconds, 0.5);
    // Without a win the lists hold lost games, so the range for star scores stays 0.
    if (s.wins > 0) {
        s.scoreLow = quantile(scores, 0.25);
        s.scoreHigh = quantile(scores, 0.9);
    }
    s.randomGames = static_cast<int>(random.size());
    for (const GameResult& r : random) {
        s.randomSwipes += static_cast<uint64_t>(r.swipes);
        s.randomSeconds += r.seconds;
        if (r.won()) ++s.randomWins;
    }
    return s;
}
