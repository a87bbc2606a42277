// The goal codes the checker reads that the board's state does not name (it names those the
// board itself reports: kGoalMade, kGoalGem, ...).
#pragma once

namespace goals {
constexpr int kWalkers = 3;
constexpr int kSplitters = 18;
constexpr int kScore = 13;
constexpr int kSurvival = 14;
constexpr int kBossSplitter = 31;
constexpr int kBossAttacker = 32;
}  // namespace goals
