// What the fuzz targets that build boards need of the game: its set-up as the loading screen finds it.
#pragma once

namespace fuzzing {

// Sound, custom widgets and the board's animation files, once per run.
void startGame();

}  // namespace fuzzing
