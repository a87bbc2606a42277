// Particle emitters: lifetime and removal, both motion modes, position types, drawing, the
// property-list reader, and the engine's own random numbers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/particle/ParticleRandom.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/NullRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using testing_support::TestDriver;

namespace {

// Keeps what the last draw call handed over, with the positions taken to design units.
class RecordingRenderer : public NullRenderer {
public:
    // Each draw call replaces the record of the one before it, so after a frame only the last draw
    // can be read. The tests therefore keep a single emitter drawing at a time.
    void drawTriangles(const Vertex* vertices, size_t vertexCount, const uint16_t* indices, size_t indexCount,
                       const Texture2D* texture, const AffineTransform& transform, BlendMode blend) override {
        // The base class still gets the call with its arguments unchanged, so recording adds to
        // its behaviour and replaces none of it.
        NullRenderer::drawTriangles(vertices, vertexCount, indices, indexCount, texture, transform, blend);
        world.clear();
        colors.clear();
        for (size_t i = 0; i < vertexCount; ++i) {
            // The transform is applied here because vertex positions arrive in the space of the
            // call. Once stored, they can be compared with positions worked out from the node
            // tree.
            world.push_back(transform.apply(vertices[i].position));
            colors.push_back(vertices[i].color);
        }
        // Three indices make a triangle, so one particle quad with six indices counts as 2.
        triangles = indexCount / 3;
        lastTexture = texture;
        lastBlend = blend;
    }
    // The centre of quad `i` in design units.
    Vec2 centre(size_t i) const { return (world[i * 4] + world[i * 4 + 1] + world[i * 4 + 2] + world[i * 4 + 3]) / 4; }
    // Quad i takes the four entries from i * 4 on, so centre(i) needs at least i * 4 + 4 of them.
    // Check the triangle count before asking for a centre.
    std::vector<Vec2> world;
    std::vector<Color4B> colors;
    size_t triangles = 0;
    // Not owned. It serves to compare identity with the emitter's texture.
    const Texture2D* lastTexture = nullptr;
    BlendMode lastBlend = BlendMode::None;
};

// Shared ground for the emitter tests: a driver that steps frames, a running scene to hang
// emitters on, and the log lines written meanwhile. Times in the tests turn into frames at 60 a
// second, so 0.1 s is 6 frames.
struct ParticleSystemTest : ::testing::Test {
    TestDriver driver;
    Scene* scene = nullptr;
    std::vector<std::string> logLines;

    void SetUp() override {
        // Lines are collected rather than printed, so a test can demand silence or an exact number
        // of reports.
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
        scene = Scene::create();
        driver.runScene(scene);
    }

    // Every field the game's compact particle records set, without variances unless asked.
    static ParticleSystem* makeBurst(float duration) {
        // The 30 is a ceiling on living particles, not the number emitted. See the rate below for
        // why it is not reached with these values.
        ParticleSystem* p = ParticleSystem::createWithTotalParticles(30);
        p->setEmitterMode(ParticleSystem::Mode::Gravity);
        p->setDuration(duration);
        // 0.3 s is 18 frames, the number the waiting times in the tests are built on.
        p->setLife(0.3f);
        // With every variance at zero each particle gets exactly the set value, so tests can
        // compute sizes, speeds and lifetimes instead of allowing for a spread.
        p->setLifeVar(0);
        p->setAngle(90);
        p->setAngleVar(0);
        p->setStartSize(10);
        p->setStartSizeVar(0);
        // Start and end differ for size, spin and colour, so that progress over a life can be
        // measured. Size, for instance, loses 8 over a whole life.
        p->setEndSize(2);
        p->setEndSizeVar(0);
        p->setStartSpin(0);
        p->setStartSpinVar(0);
        p->setEndSpin(90);
        p->setEndSpinVar(0);
        p->setStartColor(Color4F(1, 1, 1, 1));
        p->setStartColorVar(Color4F(0, 0, 0, 0));
        p->setEndColor(Color4F(1, 0, 0, 0));
        p->setEndColorVar(Color4F(0, 0, 0, 0));
        p->setPosVar(Vec2::ZERO);
        p->setGravity(Vec2::ZERO);
        p->setSpeed(60);
        p->setSpeedVar(0);
        p->setRadialAccel(0);
        p->setRadialAccelVar(0);
        p->setTangentialAccel(0);
        p->setTangentialAccelVar(0);
        // 60 a second is one particle a frame. With a life of 0.3 s about 18 are alive at once,
        // below the ceiling of 30, so the ceiling does not hold the emission back.
        p->setEmissionRate(60);
        p->setBlendAdditive(true);
        // The texture comes from the shared cache, so emitters made here use the same object for
        // the same path.
        p->setTexture(TextureCache::getInstance()->addImage("test_particle/spark.png"));
        return p;
    }
};

// Follows one burst frame by frame through emission, dying out and removal, then sets it against
// an endless emitter and one without auto-remove. Both conditions, emission over and no particle
// left, must hold before an emitter leaves its parent.
TEST_F(ParticleSystemTest, FixedDurationWithAutoRemoveLeavesItsParentAfterItsParticlesDie) {
    Node* board = Node::create();
    scene->addChild(board);
    ParticleSystem* burst = makeBurst(0.2f);
    burst->setAutoRemoveOnFinish(true);
    board->addChild(burst);
    // The parent's reference goes when the burst removes itself. This one keeps the object alive
    // so that its parent and count can still be read afterwards.
    RefPtr<ParticleSystem> keep(burst);
    // Emission for 0.2 s (12 frames), then the last particle lives out its 0.3 s (18 frames).
    driver.runFrames(11);
    // 11 frames are 0.183 s, just short of the 0.2 s duration.
    EXPECT_TRUE(burst->isActive());
    // About one particle a frame has been born and none is old enough to die. The bound of 5
    // leaves room for rounding in the emission.
    EXPECT_GT(burst->getParticleCount(), 5);
    driver.runFrames(1);
    // The twelfth frame reaches 0.2 s and ends the emission, though particles are still alive.
    EXPECT_FALSE(burst->isActive());
    // This makes 28 frames. A particle born around frame 12 is then about 16 frames old and has 18
    // to live, so the emitter must still be in place.
    driver.runFrames(16);
    EXPECT_GT(burst->getParticleCount(), 0);
    EXPECT_EQ(burst->getParent(), board);
    // Frame 30 is 12 frames of emission plus 18 of life, when the last particle is gone and the
    // emitter goes with it.
    driver.runFrames(2);
    EXPECT_EQ(burst->getParticleCount(), 0);
    EXPECT_EQ(burst->getParent(), nullptr);
    EXPECT_EQ(board->getChildrenCount(), 0u);

    // Endless emitters and those without auto-remove stay.
    ParticleSystem* endless = makeBurst(ParticleSystem::kDurationInfinity);
    // Auto-remove alone does not take an endless emitter away, because its emission does not run
    // out. It takes effect after the stop further down.
    endless->setAutoRemoveOnFinish(true);
    // Needed for the end of the test, where this emitter leaves the board and is still asked for
    // its parent.
    RefPtr<ParticleSystem> keepEndless(endless);
    ParticleSystem* stays = makeBurst(0.2f);
    board->addChild(endless);
    board->addChild(stays);
    // Two seconds, four times the 0.5 s a burst needs to emit and die out.
    driver.runFrames(120);
    EXPECT_TRUE(endless->isActive());
    EXPECT_EQ(stays->getParticleCount(), 0);
    EXPECT_EQ(board->getChildrenCount(), 2u);
    // A reset starts the emission again; a stop lets the living particles die.
    stays->resetSystem();
    // 5 frames fall inside the new 0.2 s of emission, so particles must be there again.
    driver.runFrames(5);
    EXPECT_GT(stays->getParticleCount(), 0);
    // Stopped, an endless emitter with auto-remove leaves too once its particles are gone.
    endless->stopSystem();
    // 20 frames outlast the 18-frame life of the youngest particle at the moment of the stop.
    driver.runFrames(20);
    EXPECT_EQ(endless->getParticleCount(), 0);
    EXPECT_EQ(endless->getParent(), nullptr);
}

// Hides a parent in the middle of emission and checks that particles vanish while time goes on. An
// endless emitter shows the recovery, a finite one shows that it still ends and removes itself.
TEST_F(ParticleSystemTest, AHiddenSystemKeepsItsClockButMakesNoParticles) {
    Node* panel = Node::create();
    scene->addChild(panel);
    ParticleSystem* endless = makeBurst(ParticleSystem::kDurationInfinity);
    ParticleSystem* burst = makeBurst(0.2f);
    burst->setAutoRemoveOnFinish(true);
    RefPtr<ParticleSystem> keep(burst);
    panel->addChild(endless);
    panel->addChild(burst);
    // At 0.1 s both emitters are in mid-emission, so hiding them has living particles to clear.
    driver.runFrames(6);
    EXPECT_GT(endless->getParticleCount(), 0);
    // Under a hidden parent nothing is made or moved, and what there was goes.
    panel->setVisible(false);
    // A single frame is enough: the particles are dropped at once and do not live out their 0.3 s.
    driver.runFrames(1);
    EXPECT_EQ(endless->getParticleCount(), 0);
    // 27 frames have now passed since the start. A visible burst would hold on until frame 30, but
    // a hidden one has no particles to wait for.
    driver.runFrames(20);
    EXPECT_EQ(endless->getParticleCount(), 0);
    // The burst's time ran out while nobody saw it: it left as it would have.
    EXPECT_FALSE(burst->isActive());
    EXPECT_EQ(burst->getParent(), nullptr);
    // Shown again, the endless one fills up again: it looks in four times a second while hidden.
    panel->setVisible(true);
    // A quarter of a second is 15 frames, the longest wait until the next look. The 6 more give it
    // time to emit.
    driver.runFrames(15 + 6);
    EXPECT_GT(endless->getParticleCount(), 0);
}

// Runs one particle in each motion mode and compares it with the closed formula for its settings.
// Both emitters live in the same scene and are stepped by the same frames.
TEST_F(ParticleSystemTest, GravityAndRadiusModesMoveParticlesByTheirSettings) {
    ParticleSystem* gravity = makeBurst(ParticleSystem::kDurationInfinity);
    // With a single slot and a life longer than the test, entry 0 is the same particle from birth
    // to the checks.
    gravity->setTotalParticles(1);
    gravity->setLife(10);
    gravity->setAngle(0);
    gravity->setSpeed(100);
    gravity->setGravity(Vec2(0, -50));
    gravity->setPositionType(ParticleSystem::PositionType::Grouped);
    scene->addChild(gravity);

    ParticleSystem* radius = makeBurst(ParticleSystem::kDurationInfinity);
    radius->setTotalParticles(1);
    radius->setEmitterMode(ParticleSystem::Mode::Radius);
    // A life of one second makes the elapsed time equal to the fraction of life used, which keeps
    // the expected values below simple.
    radius->setLife(1);
    // An angle of 0 points along the positive x axis.
    radius->setAngle(0);
    radius->setStartRadius(50);
    radius->setEndRadius(10);
    radius->setRotatePerSecond(90);
    radius->setPositionType(ParticleSystem::PositionType::Grouped);
    scene->addChild(radius);

    driver.runFrames(31);  // each particle is born in the first step and has lived 0.5 s after 30 more
    const ParticleSystem::Particle& g = gravity->getParticles()[0];
    // The particle also moves in the step it is born in, hence 31 steps and not 30: 100 * 31 / 60
    // is about 51.67.
    EXPECT_NEAR(g.pos.x, 100 * 31 / 60.0f, 1e-3);
    // dir holds the current velocity, so gravity adds up in it: -50 * 31 / 60 is about -25.83.
    EXPECT_NEAR(g.dir.y, -50 * 31 / 60.0f, 1e-3);
    // Only the sign is checked, because the exact drop depends on how the steps sum up position
    // and velocity.
    EXPECT_LT(g.pos.y, 0);
    const ParticleSystem::Particle& r = radius->getParticles()[0];
    // The radius goes from 50 to 10 within the life, so 31 frames leave 50 - 20.67, about 29.33.
    EXPECT_NEAR(r.radius, 50 - 40 * 31 / 60.0f, 1e-3);
    // In radius mode the position is rebuilt from angle and radius, so its distance from the
    // centre must match the radius whatever the rotation.
    EXPECT_NEAR(r.pos.length(), r.radius, 1e-3);
    // Size, spin and colour travel from start to end over the life.
    EXPECT_NEAR(r.size, 10 - 8 * 31 / 60.0f, 1e-3);
    EXPECT_NEAR(r.rotation, 90 * 31 / 60.0f, 1e-3);
    EXPECT_NEAR(r.color.a, 1 - 31 / 60.0f, 1e-3);
}

// Moves an emitter after its only particle was born and looks at where the quad is drawn. A free
// particle must stay at its birthplace, a grouped one must shift with the emitter.
TEST_F(ParticleSystemTest, FreeParticlesStayWhereTheyWereEmittedGroupedOnesFollow) {
    RecordingRenderer renderer;
    Director::getInstance()->setRenderer(&renderer);
    for (auto type : {ParticleSystem::PositionType::Free, ParticleSystem::PositionType::Grouped}) {
        Node* holder = Node::create();
        holder->setPosition(100, 100);
        scene->addChild(holder);
        ParticleSystem* p = makeBurst(ParticleSystem::kDurationInfinity);
        // One particle that outlives the pass and has no speed, so any change in its place comes
        // from the emitter being moved.
        p->setTotalParticles(1);
        p->setLife(10);
        p->setSpeed(0);
        // This marker keeps the size at the start value of 10 for the whole life, which the width
        // check below relies on.
        p->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
        // Without spin the quad stays parallel to the axes, so the first two corners differ in x
        // by exactly the size.
        p->setEndSpin(0);
        p->setPositionType(type);
        p->setPosition(20, 30);
        holder->addChild(p);
        // The particle is born with the emitter at (100 + 20, 100 + 30), that is (120, 130).
        driver.runFrames(2);
        p->setPosition(220, 30);
        driver.runFrames(1);
        // Two triangles mean exactly one quad. The check stops the test before centre(0) could
        // read past the record.
        ASSERT_EQ(renderer.triangles, 2u);
        // After the move the emitter stands at (100 + 220, 130). The grouped particle is expected
        // there, the free one where it was born.
        const Vec2 expected = type == ParticleSystem::PositionType::Free ? Vec2(120, 130) : Vec2(320, 130);
        EXPECT_TRUE(renderer.centre(0).fuzzyEquals(expected, 1e-3f)) << renderer.centre(0).x;
        // A quad of the particle's size, added to what is there.
        EXPECT_NEAR(renderer.world[1].x - renderer.world[0].x, 10, 1e-3);
        EXPECT_EQ(renderer.lastBlend, BlendMode::Additive);
        EXPECT_EQ(renderer.lastTexture, p->getTexture());
        // Taken out so that the next pass has only its own emitter to draw, and the last recorded
        // draw is surely that one's.
        holder->removeFromParent();
    }
    // The director was given a pointer to a local object, so it is taken back before that object
    // goes out of scope.
    Director::getInstance()->setRenderer(nullptr);
}

TEST_F(ParticleSystemTest, OpacityOfTheNodeAndItsCascadingParentsFadesTheParticles) {
    RecordingRenderer renderer;
    Director::getInstance()->setRenderer(&renderer);
    Node* dialog = Node::create();
    // Opacity reaches children only through parents with this switch on, so it is needed for the
    // dialog's value to count.
    dialog->setCascadeOpacityEnabled(true);
    dialog->setOpacity(128);
    scene->addChild(dialog);
    ParticleSystem* p = makeBurst(ParticleSystem::kDurationInfinity);
    // The end colour equals the start colour, so particles do not fade by themselves and the alpha
    // seen can only come from the dialog.
    p->setEndColor(Color4F(1, 1, 1, 1));
    dialog->addChild(p);
    driver.runFrames(3);
    ASSERT_FALSE(renderer.colors.empty());
    EXPECT_EQ(renderer.colors[0], Color4B(255, 255, 255, 128));
    Director::getInstance()->setRenderer(nullptr);
}

TEST_F(ParticleSystemTest, PropertyListGivesEveryKey) {
    ParticleSystem* p = ParticleSystem::create("test_particle/spark.plist");
    // Stops here on failure, as the lines below go through the pointer.
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(logLines.empty()) << logLines[0];
    EXPECT_EQ(p->getTotalParticles(), 40);
    EXPECT_FLOAT_EQ(p->getDuration(), 0.3f);
    EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::Gravity);
    EXPECT_EQ(p->getPositionType(), ParticleSystem::PositionType::Grouped);
    // The life of 0.5 s and the count of 40 also decide the emission rate: 40 / 0.5 gives the 80
    // expected further down.
    EXPECT_FLOAT_EQ(p->getLife(), 0.5f);
    EXPECT_FLOAT_EQ(p->getLifeVar(), 0.25f);
    EXPECT_FLOAT_EQ(p->getAngle(), 90);
    EXPECT_FLOAT_EQ(p->getAngleVar(), 30);
    EXPECT_EQ(p->getPosVar(), Vec2(5, 6));
    EXPECT_EQ(p->getPosition(), Vec2::ZERO);
    EXPECT_FLOAT_EQ(p->getStartSize(), 24);
    EXPECT_FLOAT_EQ(p->getStartSizeVar(), 2);
    // The marker must come through as it is, not replaced by the start size of 24.
    EXPECT_FLOAT_EQ(p->getEndSize(), ParticleSystem::kStartSizeEqualToEndSize);
    EXPECT_FLOAT_EQ(p->getStartSpin(), 10);
    EXPECT_FLOAT_EQ(p->getStartSpinVar(), 1);
    EXPECT_FLOAT_EQ(p->getEndSpin(), 370);
    EXPECT_FLOAT_EQ(p->getEndSpinVar(), 3);
    EXPECT_EQ(p->getStartColor(), Color4F(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(p->getStartColorVar(), Color4F(0, 0.125f, 0, 0));
    EXPECT_EQ(p->getEndColor(), Color4F(0.5f, 0, 0, 0));
    EXPECT_EQ(p->getEndColorVar(), Color4F(0.25f, 0, 0, 0));
    EXPECT_EQ(p->getGravity(), Vec2(3, -300));
    EXPECT_FLOAT_EQ(p->getSpeed(), 160);
    EXPECT_FLOAT_EQ(p->getSpeedVar(), 40);
    EXPECT_FLOAT_EQ(p->getRadialAccel(), -7);
    EXPECT_FLOAT_EQ(p->getRadialAccelVar(), 1);
    EXPECT_FLOAT_EQ(p->getTangentialAccel(), 8);
    EXPECT_FLOAT_EQ(p->getTangentialAccelVar(), 2);
    // The radius settings are read although the list selects gravity mode, so switching the mode
    // later finds them in place.
    EXPECT_FLOAT_EQ(p->getStartRadius(), 100);
    EXPECT_FLOAT_EQ(p->getStartRadiusVar(), 10);
    EXPECT_FLOAT_EQ(p->getEndRadius(), 20);
    EXPECT_FLOAT_EQ(p->getEndRadiusVar(), 5);
    EXPECT_FLOAT_EQ(p->getRotatePerSecond(), 45);
    EXPECT_FLOAT_EQ(p->getRotatePerSecondVar(), 4);
    // No rate of its own: the whole count over one life.
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 80);
    EXPECT_TRUE(p->isBlendAdditive());
    // The picture beside the property list, through the texture cache.
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture(), TextureCache::getInstance()->addImage("test_particle/spark.png"));
}

TEST_F(ParticleSystemTest, OnlyABlendFactorOfOneMakesAGlow) {
    ParticleSystem* p = ParticleSystem::create("test_particle/huge_blend.plist");
    // The list is still good for an emitter. Its blend factor only decides the additive flag.
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isBlendAdditive());
}

TEST_F(ParticleSystemTest, BrokenOrMissingPropertyListGivesNoEmitter) {
    struct Case {
        const char* file;
        // Text that must occur in the log line: a quoted key for a bad value, the path for a list
        // that is not closed or not there.
        const char* reported;
    };
    for (const Case& c : {Case{"test_particle/bad_value.plist", "\"speed\""},
                          Case{"test_particle/not_finite.plist", "\"maxParticles\""},
                          Case{"test_particle/not_closed.plist", "test_particle/not_closed.plist:"},
                          Case{"test_particle/none.plist", "test_particle/none.plist"}}) {
        // Cleared for each file so that the count below belongs to this file alone.
        logLines.clear();
        EXPECT_EQ(ParticleSystem::create(c.file), nullptr) << c.file;
        // Exactly one line for each failure. The check also guards the access to the first line
        // that follows.
        ASSERT_EQ(logLines.size(), 1u) << c.file;
        EXPECT_NE(logLines[0].find(c.reported), std::string::npos) << logLines[0];
    }
    logLines.clear();
    // This path was already reported in the loop above, so a second try fails again but adds no
    // line.
    EXPECT_EQ(ParticleSystem::create("test_particle/none.plist"), nullptr);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(ParticleSystemTest, ParticlesDrawFromTheEnginesOwnGenerator) {
    // Emits one spread-out burst and returns the x offsets of its particles in array order, which
    // gives a sequence that depends on the random draws and their order.
    auto spray = [&] {
        ParticleSystem* p = makeBurst(0.1f);
        p->setAngleVar(180);
        p->setSpeedVar(50);
        p->setLifeVar(0.1f);
        p->setPosVar(Vec2(20, 20));
        p->setPositionType(ParticleSystem::PositionType::Grouped);
        scene->addChild(p);
        // 6 frames cover the whole 0.1 s of emission. The shortest life is 0.3 - 0.1 = 0.2 s, or
        // 12 frames, so nothing dies and the array keeps its order.
        driver.runFrames(6);
        std::vector<float> xs;
        for (int i = 0; i < p->getParticleCount(); ++i) xs.push_back(p->getParticles()[static_cast<size_t>(i)].pos.x);
        // Removed so that a second spray runs alone and shares no random draws with this emitter.
        p->removeFromParent();
        return xs;
    };
    // The C library's generator gives the same numbers whether or not particles were emitted.
    std::srand(1234);
    // The first number after seeding with 1234. Seeding again and drawing after the spray must
    // give the same one, which fails if emission took even one number.
    const int first = std::rand();
    std::srand(1234);
    ParticleRandom::getInstance().seed(99);
    const std::vector<float> a = spray();
    EXPECT_EQ(std::rand(), first);
    // The same engine seed repeats the effect, whatever the other generator did meanwhile.
    std::srand(77);
    ParticleRandom::getInstance().seed(99);
    const std::vector<float> b = spray();
    EXPECT_EQ(a, b);
    // Two empty results would also be equal, so this makes the comparison above mean something. It
    // also makes the two accesses below valid.
    ASSERT_GT(a.size(), 2u);
    // A generator that returned one constant would pass the repeat check, but not this one.
    EXPECT_NE(a[0], a[1]);
}

}  // namespace
