// The game's widgets: particle records, the armature button and the layout particle widget.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutReader.h"
#include "game/widgets/ButtonArmature.h"
#include "game/widgets/CustomManage.h"
#include "game/widgets/CustomParticleWidget.h"
#include "game/widgets/GameParticle.h"
#include "tests/support/TestDriver.h"

using testing_support::TestDriver;

namespace {

// Builds particle records byte by byte and checks how the game reads, caches and turns them into
// emitters, then tries the particle widget and the armature button in a running scene. recordBytes
// fills a record, writeRecord saves it in the driver's data folder, and the fixture makes that
// folder a search path before a test asks for a file by its bare name. The driver then supplies
// the frames and touches that move effects and buttons along. putFloat copies raw bytes, so the
// offset must leave four bytes inside the vector.
void putFloat(std::vector<unsigned char>& bytes, size_t offset, float value) { std::memcpy(&bytes[offset], &value, 4); }

// The bytes of a record file of that length.
std::vector<unsigned char> recordBytes(unsigned char mode, size_t length, bool signed_ = true) {
    // Even for a short file the buffer holds a whole record, because the writes below go to fixed
    // offsets up to 212. A length of 100 therefore still fills every field here, and the cut
    // happens when the file is written.
    std::vector<unsigned char> bytes(std::max(length, PQX_system::kSize), 0);
    if (signed_) std::memcpy(bytes.data(), PQX_system::kSignature, sizeof PQX_system::kSignature);
    // The tests below expect mode 2 to give a gravity emitter and mode 1 a radius one.
    bytes[20] = mode;
    // The fraction is deliberate: the emitter is expected to hold 30 particles, so the count is
    // cut and not rounded to 31.
    putFloat(bytes, GameParticle::kTotalParticles, 30.7f);
    putFloat(bytes, GameParticle::kLife, 0.5f);
    // With a life of 0.5 the last particle is gone at about 0.7, which lets a test watch the whole
    // effect end within a few frames.
    putFloat(bytes, GameParticle::kDuration, 0.2f);
    putFloat(bytes, GameParticle::kEmissionRate, 60);
    putFloat(bytes, GameParticle::kStartRadius, 40);
    putFloat(bytes, GameParticle::kSpeed, 100);
    bytes[212] = 1;
    return bytes;
}

// Writes a record file under the driver's data folder, which the test adds as a search path.
void writeRecord(const std::string& dir, const std::string& name, unsigned char mode, size_t length,
                 bool signed_ = true) {
    // The buffer is never shorter than the length asked for, so writing that many bytes from it
    // stays in bounds.
    const std::vector<unsigned char> bytes = recordBytes(mode, length, signed_);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be read straight afterwards.
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(length));
}

struct WidgetsTest : ::testing::Test {
    TestDriver driver;
    engine::Scene* scene = nullptr;
    void SetUp() override {
        // Must come before the first lookup, since the tests pass names such as "burst.pqxe"
        // without a folder.
        engine::FileUtils::getInstance().addSearchPath(driver.dataDir(), true);
        scene = engine::Scene::create();
        driver.runScene(scene);
    }
};

TEST_F(WidgetsTest, ParticleRecordsAreReadOnceAndCached) {
    writeRecord(driver.dataDir(), "burst.pqxe", 2, PQX_system::kSize);
    const PQX_system* first = GameParticle::getPlist("burst.pqxe");
    ASSERT_NE(first, nullptr);
    // Compares addresses, not contents: the second call has to hand back the cached record itself.
    EXPECT_EQ(GameParticle::getPlist("burst.pqxe"), first);
    // A path without ".pqxe" gets ".png" appended; a missing texture falls back to fire.png.
    EXPECT_EQ(first->texturePath, "animation/effect/fire.png");
    GameParticle* a = GameParticle::createWithNew("burst.pqxe");
    GameParticle* b = GameParticle::createWithNew("burst.pqxe");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getEmitterMode(), engine::ParticleSystem::Mode::Gravity);  // mode byte 2
    // 30.7 in the record becomes 30.
    EXPECT_EQ(a->getTotalParticles(), 30);
    // The emitter removes itself once its short duration is over and its particles are gone.
    const engine::RefPtr<GameParticle> held(a);
    scene->addChild(a);
    driver.runFrames(120);
    // The reference in held keeps the emitter alive after the scene drops it, so asking for its
    // parent is still valid here.
    EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(WidgetsTest, RecordValuesStayWithinWhatAnEmitterHolds) {
    std::vector<unsigned char> huge = recordBytes(0, PQX_system::kSize);
    // 1.8e22 is far beyond what an int can hold, and converting it directly would be undefined in
    // C++. The expected result is the engine's maximum, not a failed read.
    putFloat(huge, GameParticle::kTotalParticles, 1.8e22f);
    const auto record = GameParticle::readRecord(huge, "huge.pqxe");
    ASSERT_NE(record, nullptr);
    GameParticle* effect = GameParticle::createWithRecord(*record);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getTotalParticles(), engine::ParticleSystem::kMaxParticles);
    // A value that is no number makes the bytes no record.
    for (const auto& [offset, value] :
         {std::pair<size_t, float>{GameParticle::kLife, NAN}, {GameParticle::kEmissionRate, INFINITY}}) {
        // Each round starts from fresh bytes, so the one value put in is the only thing that can
        // make the record fail.
        std::vector<unsigned char> bytes = recordBytes(0, PQX_system::kSize);
        putFloat(bytes, offset, value);
        EXPECT_EQ(GameParticle::readRecord(bytes, "odd.pqxe"), nullptr) << offset;
    }
}

TEST_F(WidgetsTest, OddRecordFilesGiveNothingOrOnlyTheirRecord) {
    // The file ends at byte 100, so fields stored after that are absent from it although
    // recordBytes filled them in.
    writeRecord(driver.dataDir(), "short.pqxe", 1, 100);
    // The opposite case: extra bytes after the record must not stop it from being read, and its
    // mode must still come out as radius.
    writeRecord(driver.dataDir(), "long.pqxe", 1, 4096);
    // The bytes where the signature belongs stay zero, while the other fields are the usual ones.
    // Only the signature can cause the refusal.
    writeRecord(driver.dataDir(), "unsigned.pqxe", 1, PQX_system::kSize, false);
    const PQX_system* shortRecord = GameParticle::getPlist("short.pqxe");
    ASSERT_NE(shortRecord, nullptr);
    EXPECT_EQ(shortRecord->at(GameParticle::kEmissionRate), 0);  // beyond the file: zero
    ASSERT_NE(GameParticle::getPlist("long.pqxe"), nullptr);
    EXPECT_TRUE(GameParticle::getPlist("long.pqxe")->isRadiusMode());
    EXPECT_EQ(GameParticle::getPlist("unsigned.pqxe"), nullptr);
    EXPECT_EQ(GameParticle::getPlist("missing.pqxe"), nullptr);
    // Creation passes the failed read on as null, so callers have to check the result before
    // adding it to a scene.
    EXPECT_EQ(GameParticle::createWithNew("missing.pqxe"), nullptr);
}

TEST_F(WidgetsTest, RecordTexturePathReplacesTheExtension) {
    writeRecord(driver.dataDir(), "hecheng.pqxe", 0, PQX_system::kSize);
    // One letter is no picture, so the path is chosen because the file exists, not because it can
    // be decoded. Without this file the path would be the fallback that burst.pqxe gets.
    std::ofstream(driver.dataDir() + "/hecheng.png") << "x";
    EXPECT_EQ(GameParticle::getPlist("hecheng.pqxe")->texturePath, "hecheng.png");
}

TEST_F(WidgetsTest, ParticleWidgetKeepsOneEffectAndComesFromLayouts) {
    // The layout below names a widget type that belongs to the game, so this call comes before the
    // reader meets it.
    CustomManage::getInstance()->init();
    engine::ui::Widget* root = engine::ui::LayoutReader::getInstance().widgetFromJsonText(
        R"({"root": {"type": "Panel", "name": "root", "size": [100, 100], "children": [
            {"type": "CustomParticleWidget", "name": "Widget_lizi", "PlistFile": "jindulizi.plist"}]}})",
        "ui.ExportJson");
    ASSERT_NE(root, nullptr);
    // The cast fails if the reader made some other kind of widget for that type name.
    auto* sparkle = dynamic_cast<CustomParticleWidget*>(root->getChildByName("Widget_lizi"));
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getParticlePlist(), "jindulizi.plist");
    ASSERT_NE(sparkle->getParticle(), nullptr);
    engine::ParticleSystem* firstEffect = sparkle->getParticle();
    sparkle->setParticlePlist("jindulizi.plist");
    // Setting the plist it already has still replaces the effect, so a pointer taken earlier must
    // not be used after the call.
    EXPECT_NE(sparkle->getParticle(), firstEffect);
    sparkle->removeAllChildren();
    // Clearing the children takes the effect away too, yet the widget must still answer with one,
    // attached to itself.
    EXPECT_NE(sparkle->getParticle(), nullptr);
    EXPECT_EQ(sparkle->getParticle()->getParent(), sparkle);
    sparkle->setParticlePosition(engine::Vec2(30, 4));
    EXPECT_EQ(sparkle->getParticle()->getPosition(), engine::Vec2(30, 4));
}

TEST_F(WidgetsTest, ArmatureButtonGrowsWhenPressedWithoutAPressedMovement) {
    // The button is created by armature name, so the data for that name has to be loaded first.
    ASSERT_TRUE(
        engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/example_xinpai2.ExportJson"));
    ButtonArmature* button = ButtonArmature::create("xinpai2", "2jingzhi", "", "");
    ASSERT_NE(button, nullptr);
    button->setPosition(200, 300);
    scene->addChild(button);
    // The button takes its size from the armature, which is why half the content size below lands
    // on the visible picture.
    EXPECT_EQ(button->getContentSize(), button->getArmature()->getBoundingBox().size);
    // Touches are given in world coordinates, so the middle of the button is converted from its
    // own space.
    const engine::Vec2 centre = button->convertToWorldSpace(
        engine::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
    driver.touchDown(centre);
    // The growth is not checked until ten frames have passed, which gives a gradual change time to
    // reach its final scale.
    driver.runFrames(10);
    EXPECT_FLOAT_EQ(button->getArmature()->getScale(), 1.1f);
    driver.touchUp(centre);
    driver.runFrames(10);
    EXPECT_FLOAT_EQ(button->getArmature()->getScale(), 1.0f);

    // This one names a pressed movement, so a touch must switch the animation and leave the scale
    // at 1.
    ButtonArmature* switching = ButtonArmature::create("xinpai2", "2jingzhi", "4jingzhi", "");
    scene->addChild(switching);
    switching->setPosition(400, 300);
    const engine::Vec2 at = switching->convertToWorldSpace(
        engine::Vec2(switching->getContentSize().width / 2, switching->getContentSize().height / 2));
    driver.touchDown(at);
    // No frame runs between touch and check, so the movement has to change while the touch is
    // being handled.
    EXPECT_EQ(switching->getArmature()->getAnimation()->getCurrentMovementID(), "4jingzhi");
    EXPECT_FLOAT_EQ(switching->getArmature()->getScale(), 1.0f);
    driver.touchUp(at);
    EXPECT_EQ(switching->getArmature()->getAnimation()->getCurrentMovementID(), "2jingzhi");
}

}  // namespace
