// Key codes the game listens for. The system back key is code 6.
#pragma once

namespace engine {

enum class KeyCode : int {
    None = 0,
    Back = 6,
    Enter = 35,
    Space = 59,
    LeftArrow = 26,
    RightArrow = 27,
    UpArrow = 28,
    DownArrow = 29,
    Menu = 15,
};

}  // namespace engine
