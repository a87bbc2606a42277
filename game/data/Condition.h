// One goal of a level: its code, the tile number it is about (or 0), and how many are still needed.
#pragma once

struct Condition {
    int kind = 0;
    int number = 0;
    int count = 0;
};
