// The small stage the drawing tests draw on: one pixel per design unit, pictures written on the fly.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Image.h"
#include "engine/scene/ImageCodec.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestDriver.h"

namespace drawing_test {

using engine::Color4B;
using engine::Image;
using engine::Size;

inline const Color4B kRed(255, 0, 0, 255);
inline const Color4B kGreen(0, 255, 0, 255);
inline const Color4B kBlue(0, 0, 255, 255);
inline const Color4B kWhite(255, 255, 255, 255);
inline const Color4B kBlack(0, 0, 0, 255);

// A 200 x 200 frame showing 200 x 200 design units: one pixel per unit.
struct Stage {
    testing_support::TestDriver driver{Size(200, 200), Size(200, 200)};
    engine::Scene* scene = engine::Scene::create();

    Stage() {
        driver.runScene(scene);
        engine::FileUtils::getInstance().addSearchPath(driver.dataDir(), true);
    }
    Image draw() {
        auto image = driver.capture();
        EXPECT_TRUE(image.has_value());
        return image ? *image : Image();
    }
    // The pixel covering the design unit square whose lower left corner is (x, y).
    static Color4B at(const Image& image, int x, int y) { return image.pixelAt(x, image.height - 1 - y); }
    void writePicture(const std::string& name, const Image& image) const {
        auto bytes = engine::ImageCodec::get()->encode(image, engine::ImageFormat::Png, 90);
        ASSERT_TRUE(bytes);
        std::ofstream(driver.dataDir() + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    }
};

inline ::testing::AssertionResult near(const Color4B& actual, const Color4B& expected, int tolerance = 3) {
    const int d = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                            std::abs(actual.b - expected.b), std::abs(actual.a - expected.a)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
                                         << "," << int(actual.a) << ") for (" << int(expected.r) << ","
                                         << int(expected.g) << "," << int(expected.b) << "," << int(expected.a) << ")";
}

}  // namespace drawing_test
