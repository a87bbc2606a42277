// Every animation file in assets/ loads, every movement shows its pictures, and the movements the
// game plays by name are there, looping or not as the game expects.
#include <gtest/gtest.h>

#include <tinyxml2.h>

#include <string>
#include <vector>

#include "engine/armature/AnimationFileReader.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ImageCodec.h"
#include "engine/scene/Scene.h"
#include "tests/content/ContentFiles.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using content_checks::assetFiles;
using content_checks::LogRecorder;

namespace {

// Loads the armature files from the source asset directory with the engine's own reader and
// manager, and judges them by the parsed data and by the log lines caught meanwhile. One test
// plays each movement it finds; another compares a hand-kept table of movement names and loop
// modes with the loaded files; the rest check movements reached by index and the size of the
// number display. SetUp narrows the search paths first, so a file name resolves inside that
// directory. The log is declared after the driver and so is destroyed before it, which removes the
// sink first.
struct AnimationContent : ::testing::Test {
    testing_support::TestDriver driver;
    LogRecorder log;

    void SetUp() override { FileUtils::getInstance().setSearchPaths({MM_SOURCE_ASSET_DIR}); }
};

// Takes the text between the last slash and the last dot: "animation/daoju1.ExportJson" has them
// at 9 and 16, so 16 - 9 - 1 = 6 characters from index 10 give "daoju1". Without a slash, npos + 1
// wraps to 0 and the name starts at the beginning. Without a dot the count is huge and substr cuts
// it at the end of the text.
std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    return path.substr(slash + 1, dot - slash - 1);
}

// Goes through each file twice: a direct parse lists its armatures and movements, and the
// manager's registration lets Armature::create build them by name. The failed EXPECTs let the
// sweep go on, while a file that cannot be read, parsed or registered ends the test.
TEST_F(AnimationContent, EveryMovementPlaysWithoutAComplaint) {
    const std::vector<std::string> files = assetFiles("animation", {".ExportJson"});
    ASSERT_FALSE(files.empty());
    Scene* stage = Scene::create();
    driver.runScene(stage);
    for (const std::string& file : files) {
        // Starts each file with an empty log, so that lines from the file before are not blamed on
        // this one. Lines logged while loading stay in it and show up with the first movement
        // played.
        log.clear();
        const std::optional<std::string> text = FileUtils::getInstance().getStringFromFile(file);
        ASSERT_TRUE(text) << file;
        // This copy only supplies the names to loop over; the nodes below are built from what the
        // manager registers.
        const std::optional<AnimationFileData> data = AnimationFileReader::read(file, *text);
        ASSERT_TRUE(data) << log.text();
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(file)) << log.text();
        // The game creates each file's armature by the file's own name.
        bool named = false;
        for (const auto& armature : data->armatures) {
            named = named || armature->name == baseName(file);
            for (const MovementData& movement : armature->movements) {
                // Each movement gets a node of its own, so nothing left from the movement before
                // can hide or cause a complaint.
                Armature* node = Armature::create(armature->name);
                ASSERT_NE(node, nullptr) << file;
                stage->addChild(node);
                node->getAnimation()->play(movement.name);
                // Running frames after play() lets complaints raised while the movement advances
                // reach the log, not just those raised on starting it.
                driver.runFrames(2);
                EXPECT_TRUE(log.lines().empty()) << file << " " << armature->name << "/" << movement.name << ":\n"
                                                 << log.text();
                // Without this, one complaint would be reported again for each later movement of
                // the file.
                log.clear();
                node->removeFromParent();
            }
        }
        // One armature with the file's name is enough; a file may hold others beside it.
        EXPECT_TRUE(named) << file << " has no armature named " << baseName(file);
    }
}

// The expected loop flag of a movement: Once wants it false, Loops wants it true.
enum class Play { Once, Loops };

// One row of the expectations: a movement name and its loop mode. The armature is not stored,
// because each list is built for a single one.
struct Wanted {
    std::string name;
    Play play;
};

// Gives the powers of two from 2 to 32768 as text, 15 in all, or 16 with "0" in front. The loop
// ends when n reaches 65536, well inside an int.
std::vector<std::string> numbers(bool withZero) {
    std::vector<std::string> out;
    if (withZero) out.push_back("0");
    for (int n = 2; n <= 32768; n *= 2) out.push_back(std::to_string(n));
    return out;
}

// The "image" (pictures of tile types) and "icon" (goal icons) names of the tile table.
std::vector<std::string> tileTable(const char* field) {
    std::vector<std::string> names;
    tinyxml2::XMLDocument doc;
    // An unreadable table gives an empty list; the caller adds whatever names come back.
    if (doc.LoadFile(content_checks::assetPath("xml/tiled.xml").c_str()) != tinyxml2::XML_SUCCESS) return names;
    const tinyxml2::XMLElement* records = doc.FirstChildElement("RECORDS");
    for (const tinyxml2::XMLElement* r = records ? records->FirstChildElement("RECORD") : nullptr; r;
         r = r->NextSiblingElement("RECORD")) {
        const int id = r->IntAttribute("id");
        const char* value = r->Attribute(field);
        // A record without this field, or with an empty one, names no movement and is passed over.
        if (!value || !*value) continue;
        // Monsters play their idle names on their own skeletons.
        if (std::string(field) == "image" && (id == 3 || id == 17 || id == 18 || id == 23)) continue;
        // For these two ids the table holds only a prefix, and the tile number is appended to it.
        // A value "x" gives "x2", "x4" and so on to "x32768", 15 names from one record.
        if (std::string(field) == "icon" && (id == 11 || id == 12)) {
            for (const std::string& n : numbers(false)) names.push_back(value + n);
        } else {
            names.push_back(value);
        }
    }
    return names;
}

// Returns the expected movements of one armature, or an empty list for a name without a branch,
// which the calling test reports. Checking another armature therefore takes both a branch here and
// an entry in that test's list.
std::vector<Wanted> wantedMovements(const std::string& armature) {
    std::vector<Wanted> out;
    // Takes the names by value so that the strings can be moved into the rows. The brace lists at
    // the calls build a temporary vector each time.
    auto add = [&](std::vector<std::string> names, Play play) {
        for (std::string& name : names) out.push_back({std::move(name), play});
    };
    if (armature == "xinpai2") {
        // The zero face gives 2 rows and each of the 15 numbers gives 5, so the loop adds 2 + 75 =
        // 77; the single effect after it makes 78.
        for (const std::string& n : numbers(true)) {
            add({n + "jingzhi"}, Play::Loops);
            add({"bian" + n}, Play::Once);
            // The zero face has only the two movements above, so the number movements below are
            // not asked of it.
            if (n == "0") continue;
            add({n + "dongzuo", n + "fuhuo"}, Play::Once);
            add({n + "bafu"}, Play::Loops);
        }
        add({"bianhuatexiao"}, Play::Once);
    } else if (armature == "guanka_paizhi") {
        // These names come from the tile table itself, so a picture name changed in the table but
        // not in the animation makes the test fail.
        add(tileTable("image"), Play::Loops);
        add({"baoshi", "xianjing"}, Play::Loops);
        add({"bingkuaixiaoshi", "shuotouxiaoshi", "xuekuaixiaoshi2", "xuekuai", "xuekuaierjixiaoshi", "bianhuatexiao02",
             "xuekuaichuxian", "xuekuaierjichuxian", "shuotousuotouchuxian", "jingbeichuxian", "shuzhibingkuaichuxian"},
            Play::Once);
    } else if (armature == "daoju1") {
        add(tileTable("icon"), Play::Loops);
        add({"daoju1", "ddjshuazi", "dbingfeng00", "dbingfeng05", "xing1", "xing2", "xing3"}, Play::Once);
        add({"dbingfeng01", "dbingfeng02", "dbingfeng03", "dbingfeng04", "zhengpin"}, Play::Loops);
    } else if (armature == "bingdongdaoju") {
        add({"bingdong1", "bingdong4"}, Play::Once);
        add({"bingdong2", "bingdong3"}, Play::Loops);
    } else if (armature == "tongguan") {
        add({"dbgood", "dbgreat", "dbperfect", "damazing", "dbunbele", "dtongguan1"}, Play::Once);
    } else if (armature == "lvmaozi") {
        add({"lmz002"}, Play::Loops);
        add({"lmz003", "lmz004", "lmz005"}, Play::Once);
    } else if (armature == "dfengmian") {
        add({"baiyun", "fengmian", "kaishi", "kaishi1"}, Play::Loops);
    } else if (armature == "yaogan") {
        add({"Animation1", "Animation2"}, Play::Once);
        add({"Animation3"}, Play::Loops);
    } else if (armature == "dchongwu") {
        add({"d-zhengchang", "shibai02", "d-fuhuo", "d-touxiang_02", "d-cemian_02"}, Play::Loops);
        add({"d-shibai", "d-cemian"}, Play::Once);
    } else if (armature == "fuhuotexiao") {
        add({"Animation3"}, Play::Once);
    } else if (armature == "citie_jiangbei") {
        add({"citie_jiangbei"}, Play::Loops);
        add({"citie_jiangbei02"}, Play::Once);
    } else if (armature == "chuansong_1") {
        add({"chuansong_kong"}, Play::Loops);
        // A map's teleport pairs 0 to 3 play the gates 01 to 04.
        for (int n = 1; n <= 4; ++n) {
            // The first turn adds "chuansong_jinkou01" and "chuansong_chukou01", the last the same
            // names ending in 04: eight looping movements in all.
            add({"chuansong_jinkou0" + std::to_string(n), "chuansong_chukou0" + std::to_string(n)}, Play::Loops);
        }
    } else if (armature == "chaozhijiangli") {
        add({"zhihuanyanshi", "chuiziyanshi"}, Play::Loops);
    } else if (armature == "guaiwu") {
        add({"guaiwujingzhi", "guaiwuyiding", "guaiwubingdong"}, Play::Loops);
        add({"guaiwubiaoqing1", "guaiwubiaoqing2", "guaiwubiaoqing3", "guaiwuxiaoshi", "guaiwuchuxian", "guaiwukaishi"},
            Play::Once);
    } else if (armature == "guaiwu_kuijia") {
        add({"kiujiajingzhi", "kiujiayidong", "kiujiabingdong"}, Play::Loops);
        add({"kiujiabiaoqing", "kiujiaxiaoshi", "kiujiachuxian", "kiujiakaishi"}, Play::Once);
    } else if (armature == "guaiwu_fenshen") {
        // The same seven movements are wanted twice, once with plain names and once with "02" in
        // front, as in "fenshenjingzhi" and "02fenshenjingzhi". The loop variable is a std::string
        // so that + joins text.
        for (const std::string armour : {"", "02"}) {
            add({armour + "fenshenjingzhi", armour + "fenshen_bingdong"}, Play::Loops);
            add({armour + "fenshen_biaoqing01", armour + "fenshen_xiaoshi", armour + "fenshen_chuxian",
                 armour + "fenshenkaishi", armour + "fenshen_fenshen"},
                Play::Once);
        }
        // The first boss wears the splitter's picture and dies with these.
        add({"guaiwubingdong", "kiujiabingdong"}, Play::Once);
    }
    return out;
}

// Looks up each row of wantedMovements in the registered armature and compares loop flags. The
// names in the list serve both as file name and as armature name, so the two must agree.
TEST_F(AnimationContent, TheGamesMovementsExistAndLoopOnlyWhenIdle) {
    const char* armatures[] = {"xinpai2",       "guanka_paizhi",  "daoju1",         "tongguan",    "lvmaozi",
                               "dfengmian",     "yaogan",         "dchongwu",       "fuhuotexiao", "guaiwu",
                               "guaiwu_kuijia", "guaiwu_fenshen", "citie_jiangbei", "chuansong_1", "bingdongdaoju",
                               "chaozhijiangli"};
    for (const char* name : armatures) {
        const std::string file = std::string("animation/") + name + ".ExportJson";
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(file)) << log.text();
        const auto data = ArmatureDataManager::getInstance()->getArmatureData(name);
        ASSERT_NE(data, nullptr) << name;
        const std::vector<Wanted> wanted = wantedMovements(name);
        // Catches a name that was added to the list without a branch in wantedMovements, which
        // would otherwise pass with nothing checked.
        EXPECT_FALSE(wanted.empty());
        for (const Wanted& movement : wanted) {
            const int index = data->findMovement(movement.name);
            // A negative index means not found. It must not reach the subscript below, and going
            // on to the next row lets one run report all the missing names.
            if (index < 0) {
                ADD_FAILURE() << name << " has no movement " << movement.name;
                continue;
            }
            const bool loops = data->movements[static_cast<size_t>(index)].loop;
            // Compares in both directions: a movement that is waited for must end, and one that
            // should keep going must not stop.
            EXPECT_EQ(loops, movement.play == Play::Loops)
                << name << "/" << movement.name << (loops ? " loops, but the game waits for its end" : " should loop");
        }
    }
}

// These files are reached by position, so the order of their movements matters and the names do
// not. The number is how many leading movements must exist and loop: index 0 for the first file, 0
// to 2 for the second. Further movements are allowed.
TEST_F(AnimationContent, IndexPlayedFilesHaveTheirMovementsInPlace) {
    const std::pair<const char*, int> files[] = {{"jiazai", 1}, {"jiaoxueshoushi", 3}};
    for (const auto& [name, count] : files) {
        ASSERT_TRUE(
            ArmatureDataManager::getInstance()->addArmatureFileInfo(std::string("animation/") + name + ".ExportJson"));
        const auto data = ArmatureDataManager::getInstance()->getArmatureData(name);
        ASSERT_NE(data, nullptr) << name;
        // Stops the test before the loop below could index past the end of a shorter list.
        ASSERT_GE(static_cast<int>(data->movements.size()), count) << name;
        for (int i = 0; i < count; ++i) EXPECT_TRUE(data->movements[static_cast<size_t>(i)].loop) << name << " " << i;
    }
}

TEST_F(AnimationContent, TheNumberDisplayIsAsLargeAsATileFace) {
    // A tile takes its content size from the number display's box.
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/xinpai2.ExportJson"));
    const auto data = ArmatureDataManager::getInstance()->getArmatureData("xinpai2");
    ASSERT_NE(data, nullptr);
    // The picture is decoded to get its real dimensions, so redrawing this tile at another size
    // fails the test until the box follows.
    const std::optional<Image> face = ImageCodec::loadContent("tiles/2.png");
    ASSERT_TRUE(face);
    EXPECT_EQ(data->boundingBox.size, Size(static_cast<float>(face->width), static_cast<float>(face->height)));
    // A middle of 0 on both axes means the box reaches equally far to either side of the origin:
    // 100 wide would run from -50 to 50.
    EXPECT_EQ(data->boundingBox.getMidX(), 0);
    EXPECT_EQ(data->boundingBox.getMidY(), 0);
}

}  // namespace
