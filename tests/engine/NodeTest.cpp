// The scene graph: drawing order, coordinates, stage life, lookups, opacity and the autorelease pool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using testing_support::TestDriver;

namespace {

// Records the order in which nodes draw and the enter/exit calls they get.
struct Probe : Node {
    // The log pointer is set before the node can be added anywhere, since onEnter writes through
    // it. The result is autoreleased, so a parent has to take it before the pool is emptied.
    static Probe* create(const std::string& name, std::vector<std::string>* log) {
        auto* p = new Probe();
        p->init();
        p->setName(name);
        p->_log = log;
        p->autorelease();
        return p;
    }
    void draw(Renderer*, const AffineTransform&) override { _log->push_back("draw " + getName()); }
    // Logging before the base call puts a parent ahead of its children, because Node::onEnter
    // passes the call down the subtree. Without the base call neither isRunning() nor the children
    // would be updated.
    void onEnter() override {
        _log->push_back("enter " + getName());
        Node::onEnter();
    }
    // As in onEnter, the entry is written first, so a parent's exit is listed before its child's.
    void onExit() override {
        _log->push_back("exit " + getName());
        Node::onExit();
    }
    // Borrowed, not owned: the vector has to outlive the node, whose exit may come as late as the
    // driver's teardown.
    std::vector<std::string>* _log = nullptr;
};

struct NodeTest : ::testing::Test {
    std::vector<std::string> log;  // outlives the driver, which still ends the scene
    TestDriver driver;
    Scene* scene = nullptr;
    void SetUp() override {
        scene = Scene::create();
        driver.runScene(scene);
    }
    // Walks the scene by hand, outside the frame loop, and returns a copy of what was logged.
    // Clearing first drops the enter entries left by building the tree. The renderer is null,
    // which works because Probe::draw never uses it.
    std::vector<std::string> draws() {
        log.clear();
        scene->visit(nullptr, AffineTransform::IDENTITY, 255, Color3B::WHITE);
        return log;
    }
};

TEST_F(NodeTest, ChildrenDrawByZThenArrivalAndNegativeZUnderTheParent) {
    Probe* parent = Probe::create("parent", &log);
    scene->addChild(parent);
    parent->addChild(Probe::create("a0", &log), 0);
    parent->addChild(Probe::create("b2", &log), 2);
    parent->addChild(Probe::create("c0", &log), 0);
    parent->addChild(Probe::create("under", &log), -1);
    parent->addChild(Probe::create("d1", &log), 1);
    EXPECT_EQ(draws(),
              (std::vector<std::string>{"draw under", "draw parent", "draw a0", "draw c0", "draw d1", "draw b2"}));
    // Changing z later puts the node after the others of its new z.
    parent->getChildByName("a0")->setLocalZOrder(1);
    EXPECT_EQ(draws(),
              (std::vector<std::string>{"draw under", "draw parent", "draw c0", "draw d1", "draw a0", "draw b2"}));
}

TEST_F(NodeTest, HiddenNodesDrawNothingBelowThem) {
    Probe* parent = Probe::create("parent", &log);
    scene->addChild(parent);
    parent->addChild(Probe::create("child", &log));
    parent->setVisible(false);
    EXPECT_TRUE(draws().empty());
}

TEST_F(NodeTest, CoordinatesConvertThroughScaledRotatedParents) {
    // With this position, a clockwise quarter turn and scale 2, a point (x, y) in outer lands at
    // (100 + 2y, 200 - 2x) in the world. So (10, 0) becomes (100, 180), and the mirrored corner at
    // (30, -10) becomes (80, 140).
    Node* outer = Node::create();
    outer->setPosition(100, 200);
    outer->setRotation(90);  // clockwise
    outer->setScale(2);
    scene->addChild(outer);
    Node* inner = Node::create();
    inner->setContentSize(Size(40, 20));
    inner->setAnchorPoint(Vec2(0.5f, 0.5f));
    inner->setPosition(10, 0);
    inner->setScaleX(-1);
    outer->addChild(inner);

    // inner's anchor sits at (10, 0) in outer, which is (100, 180) in the world.
    EXPECT_TRUE(inner->convertToWorldSpaceAR(Vec2::ZERO).fuzzyEquals(Vec2(100, 180), 1e-4f));
    // inner's (0, 0) corner: 20 left of the anchor, mirrored to +20 in outer x, 10 down...
    EXPECT_TRUE(inner->convertToWorldSpace(Vec2(0, 0)).fuzzyEquals(Vec2(80, 140), 1e-4f));
    // An arbitrary point goes to node space and back. The tolerance is wider here because float
    // error builds up over both conversions.
    const Vec2 world(37, -12);
    EXPECT_TRUE(inner->convertToWorldSpace(inner->convertToNodeSpace(world)).fuzzyEquals(world, 1e-3f));
    // The box is in outer's coordinates, so outer's own turn and scale play no part. Half of 40
    // either side of x = 10 gives -10 to 30, and mirroring a centred box leaves it in place.
    const Rect box = inner->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMinX(), -10);
    EXPECT_FLOAT_EQ(box.getMaxX(), 30);
    EXPECT_FLOAT_EQ(box.getMinY(), -10);
    EXPECT_FLOAT_EQ(box.getMaxY(), 10);
}

TEST_F(NodeTest, LayersArePlacedByTheirLowerLeftCorner) {
    Layer* layer = Layer::create();
    layer->setPosition(10, 20);
    scene->addChild(layer);
    EXPECT_EQ(layer->getContentSize(), Director::getInstance()->getWinSize());
    EXPECT_TRUE(layer->convertToWorldSpace(Vec2::ZERO).fuzzyEquals(Vec2(10, 20), 1e-4f));
}

TEST_F(NodeTest, EnterAndExitRunOverTheSubtree) {
    Probe* parent = Probe::create("parent", &log);
    // The child is attached while the parent is still off stage, so nothing is logged until the
    // scene takes the parent and both enter together.
    parent->addChild(Probe::create("child", &log));
    scene->addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter child"}));
    EXPECT_TRUE(parent->getChildByName("child")->isRunning());
    log.clear();
    // Holds the parent across the time it has no parent node; it is released once the scene owns
    // it again.
    parent->retain();
    parent->removeFromParentAndCleanup(false);
    EXPECT_EQ(log, (std::vector<std::string>{"exit parent", "exit child"}));
    EXPECT_FALSE(parent->isRunning());
    log.clear();
    scene->addChild(parent);
    parent->release();
    EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter child"}));
}

TEST_F(NodeTest, TagAndNameLookupsSeeDirectChildrenOnly) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    // The third argument is the tag. The grandchild's tag and name must stay invisible from here,
    // though both can be found through child.
    parent->addChild(child, 0, 33);
    child->addChild(grandchild, 0, 1000);
    child->setName("Panel_kuang");
    grandchild->setName("deep");
    EXPECT_EQ(parent->getChildByTag(33), child);
    EXPECT_EQ(parent->getChildByName("Panel_kuang"), child);
    EXPECT_EQ(parent->getChildByTag(1000), nullptr);
    EXPECT_EQ(parent->getChildByName("deep"), nullptr);
    parent->removeChildByTag(33);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTest, OpacityCascadesOnlyFromParentsThatAskForIt) {
    Node* dialog = Node::create();
    Node* widget = Node::create();
    dialog->addChild(widget);
    widget->setOpacity(200);
    dialog->setOpacity(128);
    EXPECT_EQ(widget->getDisplayedOpacity(), 200);
    // Switching the cascade on updates the child at once, without setting any opacity again: 200 *
    // 128 / 255 is about 100.4, shown as 100.
    dialog->setCascadeOpacityEnabled(true);
    EXPECT_EQ(widget->getDisplayedOpacity(), 100);
    dialog->setCascadeColorEnabled(true);
    // The widget's own colour was never set, so the parent's colour comes through unchanged.
    dialog->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(widget->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST_F(NodeTest, AutoreleasedObjectsAreFreedAfterTheFrameUnlessKept) {
    // Reports its own lifetime through a flag owned by the test, which can therefore be read after
    // the node is gone.
    struct Tracked : Node {
        explicit Tracked(bool* alive) : _alive(alive) { *_alive = true; }
        ~Tracked() override { *_alive = false; }
        bool* _alive;
    };
    bool looseAlive = false, keptAlive = false;
    (new Tracked(&looseAlive))->autorelease();
    auto* kept = new Tracked(&keptAlive);
    kept->autorelease();
    // The scene takes a second reference, so kept survives when the pool gives up its own at the
    // end of the frame. The loose node has only the pool's.
    scene->addChild(kept);
    driver.runFrames(1);
    EXPECT_FALSE(looseAlive);
    EXPECT_TRUE(keptAlive);
    // The scene's reference is the last one by now, so the node is destroyed inside this call and
    // kept must not be used afterwards.
    kept->removeFromParent();
    EXPECT_FALSE(keptAlive);
}

TEST_F(NodeTest, ColourLayerHasTheWindowSizeByDefault) {
    // The fourth colour component becomes the layer's opacity, so 180 is read back from
    // getOpacity().
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 180));
    EXPECT_EQ(dim->getContentSize(), Director::getInstance()->getWinSize());
    EXPECT_EQ(dim->getOpacity(), 180);
    LayerColor* bar = LayerColor::create(Color4B(255, 0, 0, 255), 10, 300);
    EXPECT_EQ(bar->getContentSize(), Size(10, 300));
}

}  // namespace
