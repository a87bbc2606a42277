// The layout preview: a layout alone on screen, saved as a picture at the end of a headless run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/scene/ImageCodec.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/HostOptions.h"
#include "hosts/desktop/LayoutPreviewApplication.h"

namespace {

// Runs the desktop host headless on one layout and looks at the picture or the error it leaves
// behind. Each test gets its own temporary folder, and preview puts the data and the screenshot
// there, returns the exit status and keeps the error output in err. The fixture layouts are only
// read, from the test's asset folder.
struct LayoutPreviewTest : ::testing::Test {
    std::string dir;
    std::string err;

    void SetUp() override {
        char pattern[] = "/tmp/merge-meadow-preview-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    int preview(const std::string& layout) {
        // Two frames are enough to draw the layout and end the run, and the frame size fixes the
        // size of the saved picture.
        const std::vector<std::string> args{
            "--headless", "--frames",    "2",         "--frame", "640x1066",     "--assets",       MM_TEST_FIXTURE_DIR,
            "--data-dir", dir + "/data", "--preview", layout,    "--screenshot", dir + "/shot.png"};
        host::HostOptions options;
        std::string error;
        EXPECT_TRUE(host::parseHostOptions(args, options, error)) << error;
        EXPECT_EQ(options.previewLayout, layout);
        host::LayoutPreviewApplication app(options.previewLayout);
        ::testing::internal::CaptureStderr();
        const int status = host::DesktopHost(options).run(app);
        err = ::testing::internal::GetCapturedStderr();
        return status;
    }
};

TEST_F(LayoutPreviewTest, APreviewSavesAPictureOfTheLayout) {
    ASSERT_EQ(preview("ui/sample/every_widget.ExportJson"), 0) << err;
    std::ifstream file(dir + "/shot.png", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto image = engine::ImageCodec::get()->decode(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->height, 1066);
    // The root panel's sky colour in a corner, the green start button in the dialog.
    EXPECT_EQ(image->pixelAt(5, 5), engine::Color4B(176, 222, 245, 255));
    // The height 810 is flipped against the picture's 1066 rows, which gives row 256.
    const engine::Color4B button = image->pixelAt(140, 1066 - 810);
    // Bounds instead of an exact colour, so shading on the button does not matter as long as green
    // clearly dominates.
    EXPECT_GT(button.g, 140);
    EXPECT_LT(button.r, 120);
}

TEST_F(LayoutPreviewTest, ABrokenLayoutStopsThePreviewWithTheReadersReport) {
    EXPECT_NE(preview("ui/broken/unknown_type.json"), 0);
    // The report has to give the path of the faulty entry, here the type of the second child,
    // since indexes start at 0.
    EXPECT_NE(err.find("$.root.children[1].type"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/shot.png"));

    host::HostOptions options;
    std::string error;
    // A missing value and an empty one are both refused while the options are parsed, before a
    // host exists.
    EXPECT_FALSE(host::parseHostOptions({"--preview"}, options, error));
    EXPECT_FALSE(host::parseHostOptions({"--screenshot", ""}, options, error));
    for (const char* option : {"--preview", "--screenshot"}) {
        EXPECT_NE(host::hostUsage().find(option), std::string::npos) << option;
    }
}

}  // namespace
