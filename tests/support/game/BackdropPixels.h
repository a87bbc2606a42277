// The backdrop behind a campaign board as it is drawn, pixel by pixel: where its cut-outs show
// the backdrop (a seam between pieces that meet) and where a pixel is neither the backdrop nor
// what lies under it (a stray pixel at an edge).
#pragma once

#include <string>

class GameLayer;

namespace testing_support {
class TestDriver;
}

struct BackdropPixels {
    int seams = 0;
    int strays = 0;
    int thin = 0;
    std::string firstSeam;
    std::string firstStray;
    std::string firstThin;
};

// Draws the running scene with the layer's backdrop as it is, hidden, and cut nowhere, and
// compares the three inside the board panel. With MM_KEEP_PICTURES set, a faulty picture is kept
// as /tmp/board-frame-NAME.png.
BackdropPixels checkBackdropPixels(const testing_support::TestDriver& driver, GameLayer* layer,
                                   const std::string& name);
