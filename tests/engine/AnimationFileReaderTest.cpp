// The animation file format: what a good file gives, and how each kind of broken file is reported.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/armature/AnimationFileReader.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using nlohmann::json;

namespace {

// The broken-file cases patch this text by JSON pointer, so its order and indexes matter to them:
// movement 0 is "still", movement 1 is "grow", and the keys of "grow" stand at frames 0, 4 and 10.
// What it leaves out is tested too: "still" has no frame rate, loop or z of its own, and the
// armature has no bounding box.
const char* kGoodFile = R"({
  "spriteSheets": ["sheets/tiles.plist"],
  "armatures": [
    { "name": "tile", "frameRate": 30,
      "movements": [
        { "name": "still", "duration": 1, "tracks": [ { "display": "tiles/2.png", "keys": [ { "frame": 0 } ] } ] },
        { "name": "grow", "frameRate": 24, "duration": 10, "loop": true,
          "tracks": [
            { "name": "label", "z": -3,
              "displays": [ { "text": "2", "font": "Arial", "size": 40, "color": [10, 20, 30], "anchor": [0, 1] } ],
              "keys": [ { "frame": 0, "position": [1, 2], "scale": [2, 3], "rotation": 45, "opacity": 100,
                          "color": [1, 2, 3], "ease": "sineInOut" },
                        { "frame": 4, "display": -1 },
                        { "frame": 10, "scale": 1 } ] } ] } ] } ] })";

// The sink holds a pointer to this object, so it must not be copied or moved while it listens. The
// destructor takes the sink away before the lines it writes to are destroyed.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { setLogSink(nullptr); }
};

TEST(AnimationFileReaderTest, GoodFileGivesEveryFieldWithDefaultsAndCarriedValues) {
    LogCapture log;
    auto file = AnimationFileReader::read("good.ExportJson", kGoodFile);
    ASSERT_TRUE(file);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(file->spriteSheets, std::vector<std::string>{"sheets/tiles.plist"});
    ASSERT_EQ(file->armatures.size(), 1u);
    const ArmatureData& tile = *file->armatures[0];
    EXPECT_FALSE(tile.boundingBoxFromFile);
    EXPECT_EQ(tile.findMovement("grow"), 1);
    EXPECT_EQ(tile.findMovement("nope"), -1);

    const MovementData& still = tile.movements[0];
    // "still" names no frame rate and takes the armature's 30, while "grow" below gives its own
    // 24.
    EXPECT_EQ(still.frameRate, 30);
    EXPECT_FALSE(still.loop);
    // A track may give one picture as "display" or a list as "displays"; the short form ends up as
    // a list of one image, anchored at its centre.
    EXPECT_EQ(still.tracks[0].displays[0].kind, DisplayData::Kind::Image);
    EXPECT_EQ(still.tracks[0].displays[0].image, "tiles/2.png");
    EXPECT_EQ(still.tracks[0].displays[0].anchor, Vec2(0.5f, 0.5f));
    EXPECT_EQ(still.tracks[0].z, 0);

    const MovementData& grow = tile.movements[1];
    EXPECT_EQ(grow.frameRate, 24);
    EXPECT_TRUE(grow.loop);
    // The length follows the movement's own rate: 10 frames at 24 per second are about 0.417
    // seconds, where the armature's 30 would give 0.333.
    EXPECT_DOUBLE_EQ(grow.lengthInSeconds(), 10.0 / 24);
    const TrackData& label = grow.tracks[0];
    EXPECT_EQ(label.name, "label");
    EXPECT_EQ(label.z, -3);
    const DisplayData& text = label.displays[0];
    EXPECT_EQ(text.kind, DisplayData::Kind::Text);
    EXPECT_EQ(text.text, "2");
    EXPECT_EQ(text.fontSize, 40);
    EXPECT_EQ(text.textColor, Color3B(10, 20, 30));
    EXPECT_EQ(text.anchor, Vec2(0, 1));
    // A key that leaves a value out keeps the one before it; the ease belongs to each key.
    const KeyFrameData& hidden = label.keys[1];
    // Key 1 gives just a frame and a display, so the other values checked here, except the ease,
    // come from key 0.
    EXPECT_EQ(hidden.display, -1);
    EXPECT_EQ(hidden.position, Vec2(1, 2));
    EXPECT_EQ(hidden.scaleY, 3);
    EXPECT_EQ(hidden.rotation, 45);
    EXPECT_EQ(hidden.opacity, 100);
    EXPECT_EQ(hidden.color, Color3B(1, 2, 3));
    EXPECT_EQ(hidden.ease, KeyEase::Linear);
    EXPECT_EQ(label.keys[0].ease, KeyEase::SineInOut);
    // A single number for the scale sets both axes, so the 1 of key 2 replaces the carried 2 and
    // 3. Its display is still the -1 of key 1: hiding is carried on like other values.
    EXPECT_EQ(label.keys[2].scaleX, 1);
    EXPECT_EQ(label.keys[2].scaleY, 1);
    EXPECT_EQ(label.keys[2].display, -1);
}

TEST(AnimationFileReaderTest, BrokenFilesAreReportedWithTheirPathAndGiveNothing) {
    struct Case {
        const char* pointer;  // where the good file is changed (empty: the text replaces the file)
        const char* value;    // the JSON put there ("-" removes the member)
        // A part of the logged line, matched anywhere in it: some cases give the whole place from
        // $, others its tail or the start of the message.
        const char* reported;
    };
    // Several limits come from the good file itself. "grow" lasts 10 frames, so a key at frame 10
    // is allowed and one at 11 is not; its label has one display, so the indexes run from -1
    // (none) to 0. Moving key 1 to frame 0 makes it equal to key 0, which shows that equal frames
    // break the ascending order as well. A pointer may name a member that is not there yet, such
    // as boundingBox, and armatures/1, one past the end, adds an entry.
    const Case cases[] = {
        {"", "{ \"armatures\": [ ", "not valid JSON"},
        {"", "[]", "$: expected an object"},
        {"/armatures", "-", "$.armatures: missing"},
        {"/armatures", "[]", "$.armatures: expected at least one entry"},
        {"/armatures/0/movements/1/tracks/0/keys/0/postion", "[0, 0]",
         "$.armatures[0].movements[1].tracks[0].keys[0].postion: unknown key"},
        {"/armatures/0/movements/0/duration", "0", "$.armatures[0].movements[0].duration: expected a whole number"},
        {"/armatures/0/movements/0/duration", "1.5", "$.armatures[0].movements[0].duration: expected a whole number"},
        {"/armatures/0/movements/1/tracks/0/keys/1/frame", "0",
         "$.armatures[0].movements[1].tracks[0].keys[1].frame: keys must be in ascending frame order"},
        {"/armatures/0/movements/1/tracks/0/keys/2/frame", "11",
         "$.armatures[0].movements[1].tracks[0].keys[2].frame: expected a whole number from 0 to 10"},
        {"/armatures/0/movements/1/tracks/0/keys/1/display", "1",
         "$.armatures[0].movements[1].tracks[0].keys[1].display: expected a whole number from -1 to 0"},
        {"/armatures/0/movements/1/name", "\"still\"", "$.armatures[0].movements[1].name: a second movement"},
        {"/armatures/0/movements/1/tracks/0/keys/0/ease", "\"bouncy\"", "keys[0].ease: unknown ease \"bouncy\""},
        {"/armatures/0/movements/1/tracks/0/keys/0/color", "[256, 0, 0]", "keys[0].color[0]: expected a whole"},
        {"/armatures/0/movements/1/tracks/0/keys/0/position", "[1]", "keys[0].position: expected [x, y]"},
        {"/armatures/0/movements/1/frameRate", "0", "$.armatures[0].movements[1].frameRate: expected a number above 0"},
        // Numbers are kept as floats: one too small to keep is 0, one too large is no number.
        {"/armatures/0/movements/1/frameRate", "1e-50",
         "$.armatures[0].movements[1].frameRate: expected a number above 0"},
        {"/armatures/0/movements/1/tracks/0/keys/0/rotation", "1e39",
         "keys[0].rotation: expected a number between -3.40282e+38 and 3.40282e+38"},
        {"/armatures/0/movements/0/tracks/0/displays", "[\"a.png\"]",
         "$.armatures[0].movements[0].tracks[0]: give either"},
        {"/armatures/0/movements/0/tracks/0/display", "-", "$.armatures[0].movements[0].tracks[0].display: missing"},
        {"/armatures/0/movements/0/tracks/0/display", "\"\"", "tracks[0].display: expected a non-empty text"},
        {"/armatures/0/movements/0/tracks/0/keys", "[]", "tracks[0].keys: expected at least one entry"},
        {"/armatures/0/movements/0/loop", "\"yes\"", "$.armatures[0].movements[0].loop: expected true or false"},
        {"/armatures/0/boundingBox", "[0, 0, -1, 5]", "$.armatures[0].boundingBox: expected a width and height"},
        {"/armatures/1", "{\"name\": \"tile\", \"movements\": []}", "$.armatures[1].movements: expected at least one"},
        {"/spriteSheets/0", "3", "$.spriteSheets[0]: expected a text"},
    };
    for (const Case& c : cases) {
        std::string text = c.value;
        // Text that is not JSON cannot be made by changing a parsed document, so a case with an
        // empty pointer passes its value on as it stands.
        if (*c.pointer) {
            // Parsed afresh for each case, so that the damage of one does not reach the next.
            json doc = json::parse(kGoodFile);
            const json::json_pointer where(c.pointer);
            if (std::string(c.value) == "-") {
                // Erasing goes by member name, so "-" works for members of an object and not for
                // entries of an array.
                doc[where.parent_pointer()].erase(where.back());
            } else {
                // Writing through a pointer creates a missing object member or extends an array,
                // which the cases that add something rely on.
                doc[where] = json::parse(c.value);
            }
            text = doc.dump();
        }
        LogCapture log;
        EXPECT_FALSE(AnimationFileReader::read("animation/bad.ExportJson", text)) << c.reported;
        // A broken file gives exactly one line, however much of it is left to read. The check has
        // to stop the test when it fails, because the next ones index the first line.
        ASSERT_EQ(log.lines.size(), 1u) << c.reported;
        // Searching backwards from position 0 can match only at the very start, so this checks a
        // prefix.
        EXPECT_EQ(log.lines[0].rfind("animation/bad.ExportJson: ", 0), 0u) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.reported), std::string::npos) << log.lines[0];
    }
}

TEST(AnimationFileReaderTest, ManagerRegistersNothingOfABrokenOrMissingFile) {
    testing_support::TestDriver driver;
    LogCapture log;
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    // Its first armature is fine; the second is broken, so neither is registered.
    EXPECT_FALSE(manager->addArmatureFileInfo("animation/test_broken.ExportJson"));
    EXPECT_FALSE(manager->isFileLoaded("animation/test_broken.ExportJson"));
    EXPECT_EQ(manager->getArmatureData("fine"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    // The index in the reported place shows that reading had got past armature 0 when it failed.
    EXPECT_NE(log.lines[0].find("animation/test_broken.ExportJson: $.armatures[1].movements[0].duration"),
              std::string::npos)
        << log.lines[0];
    EXPECT_FALSE(manager->addArmatureFileInfo("animation/none.ExportJson"));
    // The second request for the same missing file fails again but logs nothing more: one line for
    // the broken file and one for the missing file make two.
    EXPECT_FALSE(manager->addArmatureFileInfo("animation/none.ExportJson"));
    EXPECT_EQ(log.lines.size(), 2u);
    // Asked after the lines are counted, because asking for an unknown armature can log a line of
    // its own.
    EXPECT_EQ(Armature::create("fine"), nullptr);
}

}  // namespace
