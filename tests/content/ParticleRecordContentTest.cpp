// The particle records (".pqxe") in assets/ are well-formed one-shot bursts with their pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "tests/content/ContentFiles.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using content_checks::assetFiles;

namespace {

// Checks the raw bytes of the particle record files without building an emitter from them. The
// fixture points the file search at the source assets; one test then demands three records by
// name, and the other walks all records found, testing size and signature before it decodes
// numbers through floatAt.
constexpr size_t kRecordSize = 216;
constexpr char kSignature[] = "MergeMeadowPQX0001";  // 18 characters and the zero byte after them

// Builds the value from four bytes, lowest first, so the result doesn't depend on the byte order
// of the machine. Bytes 00 00 80 3F become 0x3F800000, which is 1.0. There is no bounds check:
// offset + 3 must lie inside the record.
float floatAt(const std::vector<uint8_t>& record, size_t offset) {
    const uint32_t bits = static_cast<uint32_t>(record[offset]) | static_cast<uint32_t>(record[offset + 1]) << 8 |
                          static_cast<uint32_t>(record[offset + 2]) << 16 |
                          static_cast<uint32_t>(record[offset + 3]) << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

struct ParticleRecordContent : ::testing::Test {
    testing_support::TestDriver driver;
    void SetUp() override { FileUtils::getInstance().setSearchPaths({MM_SOURCE_ASSET_DIR}); }
};

TEST_F(ParticleRecordContent, TheGamesRecordsAreThere) {
    const std::vector<std::string> files = assetFiles("", {".pqxe"});
    for (const char* name :
         {"animation/effect/fuhuoshengcheng.pqxe", "animation/effect/chuizhi.pqxe", "animation/effect/hecheng.pqxe"}) {
        EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
    }
}

TEST_F(ParticleRecordContent, EveryRecordIsAShortBurstWithItsPicture) {
    for (const std::string& file : assetFiles("", {".pqxe"})) {
        const std::optional<std::vector<uint8_t>> data = FileUtils::getInstance().getDataFromFile(file);
        ASSERT_TRUE(data) << file;
        const std::vector<uint8_t>& record = *data;
        // Must stay fatal and come first, since the reads below index up to byte 211 unchecked.
        ASSERT_EQ(record.size(), kRecordSize) << file;
        // Compares 19 bytes, so the closing zero byte has to be in the file too.
        EXPECT_EQ(std::memcmp(record.data(), kSignature, sizeof kSignature), 0) << file << ": signature";
        EXPECT_LE(record[20], 1) << file << ": emitter mode";
        // Covers the 47 values from offset 24 to offset 208; the last four bytes of the record are
        // not looked at.
        for (size_t offset = 24; offset < 212; offset += 4) {
            EXPECT_TRUE(std::isfinite(floatAt(record, offset))) << file << ": the value at " << offset;
        }
        const float total = floatAt(record, 24), life = floatAt(record, 28), lifeVariance = floatAt(record, 32);
        const float duration = floatAt(record, 148), rate = floatAt(record, 208);
        EXPECT_GE(total, 1) << file;
        // The shortest possible life is life minus variance and has to stay above zero: 0.5 with a
        // variance of 0.5 fails.
        EXPECT_GT(life, lifeVariance) << file << ": every particle lives";
        EXPECT_GT(rate * duration, 1) << file << ": emits at least one particle";
        // Finite, so that an emitter made from it removes itself; short, since it marks one event.
        EXPECT_GE(duration, 0) << file;
        EXPECT_LT(duration + life + lifeVariance, 2) << file;
        const std::string picture = file.substr(0, file.rfind(".pqxe")) + ".png";
        EXPECT_TRUE(FileUtils::getInstance().isFileExist(picture)) << file << " has no picture " << picture;
    }
}

}  // namespace
