// The four move directions, by their codes.
#pragma once

enum MoveDir {
    MOVE_UP = 0,
    MOVE_DOWN = 1,
    MOVE_LEFT = 2,
    MOVE_RIGHT = 3,
};
