// Fuzz target: the stored progress text of a level, read as the level list reads it.
#include <string>

#include "game/data/LevelInfo.h"
#include "tests/fuzz/FuzzEnvironment.h"

using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzEnvironment::get();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const LevelInfo info = LevelInfo::fromText(7, text);
    require(info.level == 7, "the record is not the level's own");
    require(info.bestStars >= 0 && info.bestStars <= 3, "best stars outside 0 to 3");
    require(info.starsCounted >= 0 && info.starsCounted <= 3, "counted stars outside 0 to 3");
    require(info.plays >= 0 && info.wins >= 0 && info.energyBudget >= 0, "a negative count");

    // What is stored again reads back as the same record.
    const LevelInfo again = LevelInfo::fromText(7, info.toText());
    require(again.bestStars == info.bestStars && again.plays == info.plays && again.wins == info.wins &&
                again.energyBudget == info.energyBudget && again.starsCounted == info.starsCounted,
            "a stored record does not read back");
    fuzzing::endInput();
    return 0;
}
