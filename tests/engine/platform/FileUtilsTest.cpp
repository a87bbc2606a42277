// Content lookup through the search paths, whole-file reads, names that try to leave the asset
// folder, and the writable folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/TestDriver.h"

using engine::FileUtils;
using testing_support::TestDriver;

namespace {

// Builds two search folders with one name in common, then checks how names turn into full paths,
// how bytes are read through those paths and which names are refused. A lookup walks the folders
// in order and takes the first file found; the answer may be kept, but has to be dropped when the
// search paths change. Writing goes through a separate writable folder, created when its path is
// first asked for. The file helper is shared by the process, so the fixture sets the search paths
// again before each test.
struct FileUtilsTest : ::testing::Test {
    TestDriver driver;
    FileUtils& files = FileUtils::getInstance();
    std::string root;  // holds "first/" and "second/" as search folders, and a secret beside them
    std::vector<std::string> logLines;

    void SetUp() override {
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        root = driver.dataDir() + "/content";
        write(root + "/first/ui/panel.json", "first");
        write(root + "/second/ui/panel.json", "second");
        // The length is given because the text holds a zero byte: 5 + 1 + 11 makes 17, while a
        // plain literal would end after "bytes".
        write(root + "/second/maps/level1.tmx", std::string("bytes\0with a zero", 17));
        write(root + "/secret.txt", "secret");
        std::filesystem::create_directories(root + "/first/folder.png");
        // One path lacks the closing slash and the other has it; both must come back with exactly
        // one.
        files.setSearchPaths({root + "/first", root + "/second/"});
    }

    // Creates the parent folders first, since an output stream does not make them.
    static void write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(FileUtilsTest, AFoundNameIsKeptUntilTheSearchPathsChange) {
    const std::string first = root + "/first/ui/panel.json";
    ASSERT_NE(files.findFullPath("ui/panel.json"), nullptr);
    EXPECT_EQ(*files.findFullPath("ui/panel.json"), first);
    EXPECT_EQ(files.fullPathForFilename("ui/panel.json"), first);
    EXPECT_EQ(files.findFullPath("ui/none.json"), nullptr);
    // The flag puts the new folder in front, so the name found a moment ago must now resolve to
    // the second folder.
    files.addSearchPath(root + "/second", true);
    EXPECT_EQ(*files.findFullPath("ui/panel.json"), root + "/second/ui/panel.json");
    files.setSearchPaths({root + "/first"});
    EXPECT_EQ(files.fullPathForFilename("ui/panel.json"), first);
    // The level exists only under the second folder, which is no longer searched.
    EXPECT_EQ(files.findFullPath("maps/level1.tmx"), nullptr);
}

TEST_F(FileUtilsTest, NamesResolveThroughTheSearchPathsInOrder) {
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{root + "/first/", root + "/second/"}));
    EXPECT_EQ(files.fullPathForFilename("ui/panel.json"), root + "/first/ui/panel.json");
    EXPECT_EQ(files.getStringFromFile("ui/panel.json"), "first");
    EXPECT_EQ(files.fullPathForFilename("maps/level1.tmx"), root + "/second/maps/level1.tmx");
    EXPECT_TRUE(files.isFileExist("maps/level1.tmx"));

    auto bytes = files.getDataFromFile("maps/level1.tmx");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), std::string("bytes\0with a zero", 17));

    EXPECT_FALSE(files.isFileExist("maps/level2.tmx"));
    EXPECT_FALSE(files.getDataFromFile("maps/level2.tmx"));
    // A missing file gives an empty optional, which callers can tell from a file with no bytes.
    EXPECT_FALSE(files.getStringFromFile("maps/level2.tmx"));
    EXPECT_FALSE(files.isFileExist("folder.png"));  // a folder is not a file
    EXPECT_EQ(files.fullPathForFilename(""), "");

    files.addSearchPath(root + "/second", true);
    EXPECT_EQ(files.getStringFromFile("ui/panel.json"), "second");
    EXPECT_TRUE(logLines.empty());
}

TEST_F(FileUtilsTest, AFullPathTheLookupGaveReadsAgain) {
    const std::string full = files.fullPathForFilename("maps/level1.tmx");
    // A full path is accepted when it lies inside a search folder, and comes back unchanged.
    EXPECT_EQ(files.fullPathForFilename(full), full);
    EXPECT_TRUE(files.getDataFromFile(full));
    EXPECT_FALSE(files.isFileExist(root + "/second/maps/level2.tmx"));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(FileUtilsTest, NamesThatLeaveTheAssetFoldersAreRefused) {
    // The refused names climb with either kind of slash, start at a root, enter a search folder
    // and leave it again, or hide text behind a zero byte. The last has length 15: 13 for the
    // name, one zero and the x.
    for (const std::string& name :
         {std::string("../secret.txt"), std::string("ui/../../secret.txt"), std::string(".."), std::string("ui/.."),
          std::string("..\\secret.txt"), std::string("ui\\..\\..\\secret.txt"), std::string("/etc/passwd"),
          root + "/secret.txt", root + "/first/../secret.txt", root + "/first/ui/../../secret.txt",
          std::string("\\secret.txt"), std::string("ui/panel.json\0x", 15)}) {
        logLines.clear();
        EXPECT_EQ(files.fullPathForFilename(name), "") << name;
        EXPECT_FALSE(files.getDataFromFile(name)) << name;
        EXPECT_FALSE(files.isFileExist(name)) << name;
        // Three calls with the same name give one line, so a refusal is remembered; clearing the
        // list above makes the count belong to this name alone.
        EXPECT_EQ(logLines.size(), 1u) << name;  // refused loudly, once
    }
    // Dots that are not a climb are ordinary names.
    write(root + "/first/..hidden", "a");
    write(root + "/first/a..b/c", "b");
    write(root + "/first/./dot", "c");
    EXPECT_TRUE(files.isFileExist("..hidden"));
    EXPECT_TRUE(files.isFileExist("a..b/c"));
    EXPECT_TRUE(files.isFileExist("./dot"));
}

TEST_F(FileUtilsTest, TheWritableFolderIsMadeOnFirstUseAndWrittenWhole) {
    const std::string folder = driver.dataDir() + "/not/yet/there";
    files.setWritablePath(folder);
    // Setting the path alone must not touch the disk; asking for it creates the folder with its
    // missing parents.
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(files.getWritablePath(), folder + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    const std::vector<uint8_t> picture = {0xff, 0xd8, 0x00, 0xff, 0xd9};
    ASSERT_TRUE(files.writeToWritablePath("image.jpg", picture));
    // Three bytes over five: anything left of the longer picture would show in the comparison
    // below.
    ASSERT_TRUE(files.writeToWritablePath("image.jpg", {1, 2, 3}));  // replaces it
    EXPECT_EQ(read(folder + "/image.jpg"), std::string("\x01\x02\x03", 3));
    // A name may hold a subfolder, which is made on the way.
    ASSERT_TRUE(files.writeToWritablePath("shots/level1.png", picture));
    EXPECT_EQ(read(folder + "/shots/level1.png").size(), picture.size());
    // Only the files written are left: no temporary files.
    size_t entries = 0;
    // Folders add 0, so "shots" itself is not counted and the sum is the two pictures.
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) entries += e.is_regular_file();
    EXPECT_EQ(entries, 2u);

    EXPECT_FALSE(files.writeToWritablePath("../escaped.jpg", picture));
    EXPECT_FALSE(files.writeToWritablePath("/tmp/escaped.jpg", picture));
    EXPECT_FALSE(std::filesystem::exists(driver.dataDir() + "/not/yet/escaped.jpg"));

    // A folder that cannot be made says so once.
    write(driver.dataDir() + "/plain", "x");
    // A plain file stands where a parent folder is needed, so creation fails whatever the user's
    // rights.
    files.setWritablePath(driver.dataDir() + "/plain/sub");
    logLines.clear();
    files.getWritablePath();
    files.getWritablePath();
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_FALSE(files.writeToWritablePath("image.jpg", picture));
}

TEST(FileUtilsNamesTest, TheFolderOfAName) {
    EXPECT_EQ(FileUtils::directoryOf("ui/a.json"), "ui/");
    EXPECT_EQ(FileUtils::directoryOf("animation/effect/fire.png"), "animation/effect/");
    EXPECT_EQ(FileUtils::directoryOf("a.json"), "");
}

}  // namespace
