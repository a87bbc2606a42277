// Board cells.
#include "game/board/Floor.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/board/BoardState.h"
#include "game/board/Tiled.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"
#include "game/rules/Monster.h"

// Two-step construction: a cell whose init fails is deleted and null comes back. A good one is
// autoreleased, so the caller must add it to a parent or retain it to keep it.
Floor* Floor::create() {
    auto* floor = new Floor();
    if (floor->init()) {
        floor->autorelease();
        return floor;
    }
    delete floor;
    return nullptr;
}

bool Floor::init() {
    if (!Node::init()) return false;
    // getRect works out its edges from the centre, so it relies on this anchor.
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    background = engine::Sprite::create("ui/gkjm035.png");
    if (background) {
        // The cell takes its size from the picture. Decorations, trap label and getRect all
        // measure from that size, which is why it is set first.
        setContentSize(background->getContentSize());
        background->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(background);
    }
    return true;
}

void Floor::setSite(int row, int col, float scale) {
    Row = row;
    Col = col;
    FloorScale = scale;
    setScale(scale);
}

// The area in the parent's coordinates, with the scale applied. A cell 100 wide at scale 0.5 and x
// 200 covers 175 to 225.
engine::Rect Floor::getRect() const {
    const engine::Size size(getContentSize().width * getScaleX(), getContentSize().height * getScaleY());
    return engine::Rect(getPositionX() - size.width / 2, getPositionY() - size.height / 2, size.width, size.height);
}

// Keeps the link between cell and monster the same from both ends. Null empties the cell. The
// monster copies Row and Col, so setSite has to come first.
void Floor::setMonster(Monster* monster) {
    // The old monster is released only if it still points here; it may have been linked to another
    // cell since. Passing the same monster again is harmless, as the link is restored below.
    if (Smallmonster && Smallmonster->Floor == this) Smallmonster->Floor = nullptr;
    // A monster stands on one cell only: the one it leaves forgets it.
    if (monster && monster->Floor && monster->Floor != this && monster->Floor->Smallmonster == monster) {
        monster->Floor->Smallmonster = nullptr;
    }
    Smallmonster = monster;
    if (!monster) return;
    monster->Floor = this;
    monster->Row = Row;
    monster->Col = Col;
}

void Floor::showState(const CellState& c) {
    // A void cell gets its block from the frame, which knows whether it lies inside the backdrop.
    if (c.type == kCellVoid) {
        Type = kCellVoid;
    } else {
        initFloor(c.type, c.type == kCellSuctionHole ? c.holeSide : 0);
    }
    // Must follow initFloor, which sets Pair to 1 for both teleport types and would overwrite the
    // real pair.
    Pair = c.pair;
    topOpen = c.topOpen;
    bottomOpen = c.bottomOpen;
    leftOpen = c.leftOpen;
    rightOpen = c.rightOpen;
    blocked = c.blocked;
    framed = c.framed;
    if (c.trapArmed) setTrapCount(c.trapMode, c.trapPeriod);
    // setTrapCount starts the count at the full period, so the count from the state is stored
    // after it.
    trapCount = c.trapCount;
}

// Holds one decoration at a time: the old node is removed first, and null just clears it. The new
// one is centred, so a caller wanting another place must move it afterwards.
void Floor::setDecoration(engine::Node* node) {
    if (decoration) decoration->removeFromParent();
    decoration = node;
    if (decoration) {
        decoration->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(decoration, 1);
    }
}

namespace {
// A special cell's skeletal animation, its file loaded on first use.
engine::Armature* cellAnimation(const char* armature, const std::string& movement) {
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(std::string("animation/") + armature +
                                                                    ".ExportJson");
    engine::Armature* node = engine::Armature::create(armature);
    if (node) node->getAnimation()->play(movement);
    return node;
}
}  // namespace

// Sets the type and its decoration. A type without a case here ends as 0, a plain cell. `value`
// matters only to the suction hole, as its side.
void Floor::initFloor(int type, int value) {
    Type = type;
    switch (type) {
        case 7: {
            engine::Armature* hole = cellAnimation("citie_jiangbei", "citie_jiangbei");
            // The placing below needs the node's size, so a failed load stops here with the type
            // already set.
            if (!hole) return;
            setDecoration(hole);
            // The hole's mark sits outside the cell, on the side the ball leaves by.
            const engine::Size cell = getContentSize();
            const engine::Size mark = hole->getContentSize();
            const engine::Vec2 centre(cell.width / 2, cell.height / 2);
            if (value == 2) {
                // With a cell 100 high and a mark 40 high, y is 50 - 50 - 20 + 10 = -10, just
                // below the cell's bottom edge.
                hole->setPosition(centre + engine::Vec2(0, -cell.height / 2 - mark.height / 2 + 10));
            } else if (value == 3) {
                hole->setRotation(90);
                hole->setPosition(centre + engine::Vec2(-cell.width / 2 - mark.width / 2 - 13, 0));
            } else {
                // Every side value other than 2 and 3 lands here, on the right.
                hole->setRotation(270);
                hole->setPosition(centre + engine::Vec2(cell.width / 2 + mark.width / 2 + 13, 0));
            }
            break;
        }
        case 20:
        case 21:
            Pair = 1;
            setDecoration(cellAnimation("chuansong_1", "chuansong_kong"));
            break;
        case 26:
            setDecoration(cellAnimation("chuansong_1", "chuansong_kong"));
            break;
        case 16: {
            // A void cell inside the backdrop shows a block.
            SXml* table = SXmlManage::getInstance()->createXml("xml/tiled.xml");
            const std::string* picture = table ? table->getCCStringFoyKey(16, "image") : nullptr;
            // The table's entry for type 16 names the movement to play; without one the decoration
            // stays as it was.
            if (picture && !picture->empty()) setDecoration(cellAnimation("guanka_paizhi", *picture));
            break;
        }
        case 27:
            setDecoration(cellAnimation("guanka_paizhi", "xianjing"));
            break;
        default:
            Type = 0;
            break;
    }
}

void Floor::setTrapCount(int mode, int count) {
    trapMode = mode;
    trapPeriod = count;
    trapCount = count;
    // The label is made once and reused, so later calls only change its text.
    if (!trapLabel) {
        trapLabel = engine::Label::createWithSystemFont("", "Arial", 60);
        if (!trapLabel) return;
        trapLabel->setColor(engine::Color3B::RED);
        trapLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
        trapLabel->setPositionX(getContentSize().width / 2);
        addChild(trapLabel, 3);
    }
    trapLabel->setString(std::to_string(count));
}

// Updates the count and leaves the period alone. A cell without a label just stores the number.
void Floor::moveChange(int turnsLeft) {
    trapCount = turnsLeft;
    if (trapLabel) trapLabel->setString(std::to_string(turnsLeft));
}

void Floor::suctionHole(::Tiled* ball) {
    auto* hole = dynamic_cast<engine::Armature*>(decoration);
    if (hole && hole->getArmatureData().findMovement("citie_jiangbei02") >= 0) {
        hole->getAnimation()->setMovementEventCallFunc(
            [](engine::Armature* a, engine::MovementEventType type, const std::string&) {
                if (type != engine::MovementEventType::COMPLETE) return;
                // Cleared before the idle movement starts, so that one's events don't come back
                // here.
                a->getAnimation()->setMovementEventCallFunc(nullptr);
                a->getAnimation()->play("citie_jiangbei");
            });
        hole->getAnimation()->play("citie_jiangbei02", engine::ArmatureAnimation::kPlayOnce);
    }
    if (!ball) return;
    // Detached at once, so the cell no longer counts as the ball's while it shrinks. The final
    // callback tests for this.
    ball->setFloor(nullptr);
    ball->IsEffect = 1;
    engine::Vec2 target = ball->getPosition();
    if (decoration && ball->getParent()) {
        // The decoration's position is in this cell's space and the ball moves in its parent's, so
        // the point goes through world space.
        target = ball->getParent()->convertToNodeSpace(convertToWorldSpace(decoration->getPosition()));
    }
    // Earlier actions would compete with this move and scale.
    ball->stopAllActions();
    ball->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(0.2, target), engine::ScaleTo::create(0.2, 0.1f)),
        engine::CallFunc::create([ball] {
            // A ball that was given a cell again, or whose effect flag was cleared, within the 0.2
            // seconds is not wiped.
            if (ball->IsEffect && !ball->Floor) ball->wipeTiled();
        })));
}
