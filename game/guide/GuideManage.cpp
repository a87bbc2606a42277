// The running guide, and the nodes it shows over the game layer.
#include "game/guide/GuideManage.h"

#include <cstdio>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/core/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/board/GameLayer.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/LevelManage.h"
#include "game/data/SResManage.h"
#include "game/data/SXmlManage.h"
#include "game/data/TextFormat.h"
#include "game/guide/GuideLayer.h"

using engine::Rect;
using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {
// Except for kPetInBoxZ, which orders the head inside its box, these are z orders among the game
// layer's children. The board hand lies under the shade, so it is dimmed outside the window; the
// prop hand lies over both the shade and the boxes.
constexpr int kHandZ = 1;
constexpr int kShadeZ = 1000;
constexpr int kBoxZ = 1001;
constexpr int kPropHandZ = 1002;
constexpr int kPetInBoxZ = 2;
}  // namespace

GuideManage* GuideManage::getInstance() {
    // Kept for the whole run, as every process-wide service of the game.
    static GuideManage* instance = new GuideManage();
    return instance;
}

// Only forgets the pointers and takes nothing off the screen; clear does both. gameLayer and
// nextPos are left as they are.
void GuideManage::reset() {
    box = nullptr;
    sideBox = nullptr;
    lastBox = nullptr;
    infoLabel = nullptr;
    shade = nullptr;
    hand = nullptr;
    pet = nullptr;
    propHand = nullptr;
    step = 0;
    level = -1;
    running = false;
}

// Without a game layer the node is not touched: its pointer is only compared, never followed.
// lastBox is a second pointer to one of the boxes, so it must be nulled along with the box it
// names.
void GuideManage::dropNode(engine::Node* node) {
    if (node && gameLayer) node->removeFromParentAndCleanup(true);
    if (node && node == lastBox) lastBox = nullptr;
}

// There is one overload for each pointer type, because the field itself has to be nulled and a
// Widget* cannot be passed as a reference to a Node*.
void GuideManage::drop(Widget*& node) {
    dropNode(node);
    node = nullptr;
}

void GuideManage::drop(GuideLayer*& node) {
    dropNode(node);
    node = nullptr;
}

void GuideManage::drop(engine::Armature*& node) {
    dropNode(node);
    node = nullptr;
}

// The nodes are removed before reset forgets them; the other way round they would stay on the
// screen with nothing left to remove them by.
void GuideManage::clear() {
    drop(box);
    drop(sideBox);
    drop(shade);
    drop(pet);
    drop(hand);
    drop(propHand);
    reset();
}

void GuideManage::toGuide(int newLevel, int newStep) {
    // These two special values skip the check, so an earlier win does not hold them back.
    if (newLevel != kOutOfSteps && newLevel != kOutOfTime) {
        const LevelInfo* record = LevelManage::getInstance()->getLevelInfo(newLevel);
        // A level already won gets no guide, and whatever state was there before stays untouched.
        if (record && record->wins > 0) return;
    }
    // These are set before the script runs, because stepText builds its key from level and step.
    running = true;
    level = newLevel;
    step = newStep;
    if (!gameLayer || !runScript()) {
        // Nothing to teach here: no guide is left waiting for an event that would never come.
        clear();
        return;
    }
    // A script can return true and yet have ended the guide. reset has then put level to -1, so
    // there is no step left to report.
    if (!running) return;
    const std::string label = TextFormat::fill(SXmlManage::wordText("yindaoyu"), {level, step});
    UMClickAgent::onEvent("gamestep2", label);
}

// No last step is known here: the guide ends when runScript returns false for the new step and
// toGuide clears it.
void GuideManage::nextGuide() { toGuide(level, step + 1); }

void GuideManage::setNextPos(engine::Node* n) {
    if (!n) return;
    const engine::Size size = n->getContentSize();
    // Takes the position as the node's middle and goes to its lower left corner, then 8 further
    // out each way. An unscaled 80 by 80 node at (200, 300) gives (152, 252).
    nextPos = n->getPosition() - Vec2(size.width * n->getScaleX(), size.height * n->getScaleY()) / 2 - Vec2(8, 8);
    // The board's points are those of its panel; a tile may stand in a clip inside it.
    Widget* panel = gameLayer ? gameLayer->getBoardPanel() : nullptr;
    if (panel && n->getParent() && n->getParent() != panel) {
        nextPos = panel->convertToNodeSpace(n->getParent()->convertToWorldSpace(nextPos));
    }
}

// ---- boxes, pet and shade ----

void GuideManage::addGuideBox(const char* text, Vec2 pos, int) {
    if (!gameLayer) return;
    // The box is made once and kept until it is dropped; later steps only move it and change its
    // text.
    if (!box) {
        box = SResManage::getTempImage("Image_yindao");
        if (!box) return;
        gameLayer->addChild(box, kBoxZ);
        if (engine::Armature* head = engine::Armature::create("dchongwu")) {
            head->getAnimation()->play("d-touxiang_02");
            if (Widget* place = Helper::seekWidgetByName(box, "Image_donghua")) head->setPosition(place->getPosition());
            box->addChild(head, kPetInBoxZ);
        }
        infoLabel = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(box, "Label_info"));
    }
    box->setVisible(true);
    box->setPosition(onLayer(pos));
    // Each box keeps its own label, whichever box was made last.
    if (auto* label = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(box, "Label_info"))) {
        label->setString(text);
        infoLabel = label;
    }
    // hint works on the box shown last, so each of the two box methods records its own.
    lastBox = box;
}

void GuideManage::addGuideSideBox(const char* text, Vec2 pos, int side) {
    if (!gameLayer) return;
    // The pet comes first, so that the box and its text are drawn over it where they meet.
    if (!pet) {
        pet = engine::Armature::create("dchongwu");
        // The pet and the side box share one z order, so the order of adding decides which is
        // drawn on top.
        if (pet) gameLayer->addChild(pet, kBoxZ);
    }
    if (!sideBox) {
        sideBox = SResManage::getTempImage("Image_tishi");
        if (!sideBox) return;
        gameLayer->addChild(sideBox, kBoxZ);
        infoLabel = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(sideBox, "Label_info"));
    }
    sideBox->setVisible(true);
    sideBox->setPosition(onLayer(pos));
    if (auto* label = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(sideBox, "Label_info"))) {
        label->setString(text);
        infoLabel = label;
    }
    lastBox = sideBox;
    if (!pet) return;
    pet->setVisible(true);
    // Plays the entry once, then changes to the second animation at the first event that is not
    // START. The callback is set before play so that it sees the entry's events, and it unhooks
    // itself so that later events do not start the change again.
    pet->getAnimation()->setMovementEventCallFunc(
        [](engine::Armature* a, engine::MovementEventType type, const std::string&) {
            if (type == engine::MovementEventType::START) return;
            a->getAnimation()->setMovementEventCallFunc(nullptr);
            a->getAnimation()->play("d-cemian_02");
        });
    pet->getAnimation()->play("d-cemian");
    // Side 0 puts the pet at the left edge as drawn; another value mirrors it at the right edge.
    // On a screen 640 wide, side 1 gives scale -1 and x 640.
    pet->setScaleX(side == 0 ? 1 : -1);
    pet->setPosition(onLayer(Vec2(side == 0 ? 0 : screen().width, pos.y)));
}

void GuideManage::addGuideShade(Rect hole, Rect touchRect) {
    GuideLayer* layer = ensureShade();
    if (!layer) return;
    layer->setGuide(hole);
    // This also restarts the shade's wait, so touches are shut out again for half a second even if
    // the window is unchanged.
    layer->setTouchRect(touchRect);
}

GuideLayer* GuideManage::ensureShade() {
    if (!shade && gameLayer) {
        shade = GuideLayer::create();
        // The game layer holds the shade from here on; the field is a plain pointer and must be
        // nulled when the node goes.
        gameLayer->addChild(shade, kShadeZ);
    }
    return shade;
}

engine::Armature* GuideManage::ensureHand() {
    if (!hand && gameLayer) {
        hand = engine::Armature::create("jiaoxueshoushi");
        if (hand) gameLayer->addChild(hand, kHandZ);
    }
    return hand;
}

// A node of its own, so that it can be shown together with the board hand.
engine::Armature* GuideManage::ensurePropHand() {
    if (!propHand && gameLayer) {
        propHand = engine::Armature::create("jiaoxueshoushi");
        if (propHand) gameLayer->addChild(propHand, kPropHandZ);
    }
    return propHand;
}

void GuideManage::showHand(engine::Armature* armature, Vec2 pos, int animation) {
    // Null is accepted, so the result of ensureHand or ensurePropHand can be passed straight in.
    if (!armature) return;
    armature->setVisible(true);
    armature->setPosition(onLayer(pos));
    armature->getAnimation()->playWithIndex(animation);
}

// ---- places ----

engine::Size GuideManage::screen() const { return engine::Director::getInstance()->getWinSize(); }

Vec2 GuideManage::onLayer(Vec2 screenPoint) const {
    return gameLayer ? gameLayer->convertToNodeSpace(screenPoint) : screenPoint;
}

Vec2 GuideManage::board(float x, float y) const {
    Widget* panel = gameLayer ? gameLayer->getBoardPanel() : nullptr;
    return panel ? panel->convertToWorldSpace(Vec2(x, y)) : Vec2(x, y);
}

Rect GuideManage::boardRect(float x, float y, float w, float h) const {
    // Both corners are converted, not the size, so that the panel's scale counts: at scale 0.5 a
    // 100 by 60 area comes out as 50 by 30.
    const Vec2 from = board(x, y), to = board(x + w, y + h);
    return Rect(from, engine::Size(to.x - from.x, to.y - from.y));
}

Vec2 GuideManage::boardCentre() const {
    Widget* panel = gameLayer ? gameLayer->getBoardPanel() : nullptr;
    if (!panel) return Vec2(screen().width / 2, screen().height / 2);
    return board(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
}

Rect GuideManage::goalRect(float x, float y, float w, float h) const {
    Widget* bar = gameLayer && gameLayer->getInterface()
                      ? Helper::seekWidgetByName(gameLayer->getInterface(), "Panel_19")
                      : nullptr;
    // Without the bar the numbers are taken as screen coordinates as they stand.
    if (!bar) return Rect(x, y, w, h);
    const Vec2 from = bar->convertToWorldSpace(Vec2(x, y)), to = bar->convertToWorldSpace(Vec2(x + w, y + h));
    return Rect(from, engine::Size(to.x - from.x, to.y - from.y));
}

Vec2 GuideManage::propShift(int id) const {
    Widget* button = gameLayer ? gameLayer->getPropButton(id) : nullptr;
    if (!button) return Vec2::ZERO;
    const engine::Size size = button->getContentSize();
    // The distance of the button's middle from (325, 72): a middle at (345, 80) gives (20, 8).
    // With no button the shift is zero, so adding it changes nothing.
    return button->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)) - Vec2(325, 72);
}

bool GuideManage::tileIn(const Rect& window) const {
    // Only the window's middle point is asked about; a tile elsewhere in the window does not
    // count.
    return gameLayer && gameLayer->touchTiled(Vec2(window.getMidX(), window.getMidY())) != nullptr;
}

engine::Node* GuideManage::boardStencil(float x, float y, const Vec2* corners, int quads) const {
    engine::DrawNode* stencil = engine::DrawNode::create();
    // corners must hold 4 * quads points, four in a row for each shape: with two shapes, the
    // second uses corners 4 to 7.
    for (int q = 0; q < quads; ++q) stencil->drawSolidPoly(corners + 4 * q, 4, engine::Color4F(1, 1, 1, 1));
    // In board units, however large the board panel shows on this screen.
    const Vec2 origin = board(x, y);
    // One board unit as measured on the screen: a panel shown at 1.5 gives 1.5 on both axes, and
    // the shapes grow with it.
    const Vec2 unit = board(x + 1, y + 1) - origin;
    stencil->setScaleX(unit.x);
    stencil->setScaleY(unit.y);
    // The place is worked out in the shade's own space, so the shade must be made before this is
    // called; without it the stencil keeps its default position.
    if (shade) stencil->setPosition(shade->convertToNodeSpace(origin));
    return stencil;
}

// ---- the pieces of a step ----

const std::string* GuideManage::stepText() const {
    char key[48];
    // Level 3, step 2 gives "levelyingdao_3_2". The longest key has 13 + 11 + 1 + 11 characters
    // and the closing zero, 37 in all, so it fits in the 48.
    std::snprintf(key, sizeof key, "levelyingdao_%d_%d", level, step);
    return SXmlManage::getInstance()->getXmlCCStringForName("xml/word.xml", key, "word");
}

void GuideManage::box_(Vec2 pos) {
    // For a step without a text nothing is made or moved, and a box from an earlier step stays as
    // it is.
    if (const std::string* text = stepText()) addGuideBox(text->c_str(), pos, 0);
}

void GuideManage::side_(Vec2 pos, int side) {
    if (const std::string* text = stepText()) addGuideSideBox(text->c_str(), pos, side);
}

// Acts on lastBox, so it belongs after box_ or side_ in a step; with no box yet it does nothing.
void GuideManage::hint(bool shown) {
    if (Widget* tapAnywhere = lastBox ? Helper::seekWidgetByName(lastBox, "Image_renyijixu") : nullptr) {
        tapAnywhere->setVisible(shown);
    }
}

void GuideManage::tapNext() {
    // GuideLayer has no way to unset this flag, so it holds for later steps too, until the shade
    // is dropped and a new one made. Without a shade the call has no effect, so the shade comes
    // first.
    if (shade) shade->setTouchNext();
}

void GuideManage::tapEnd() {
    if (shade) shade->setTouchRemove();
}
