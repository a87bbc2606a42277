// Board cells.
#include "game/board/Floor.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/scene/Sprite.h"
#include "game/board/Tiled.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"
#include "game/rules/Monster.h"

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
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    background = engine::Sprite::create("ui/gkjm035.png");
    if (background) {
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

engine::Rect Floor::getRect() const {
    const engine::Size size(getContentSize().width * getScaleX(), getContentSize().height * getScaleY());
    return engine::Rect(getPositionX() - size.width / 2, getPositionY() - size.height / 2, size.width, size.height);
}

void Floor::setMonster(Monster* monster) {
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

bool Floor::isNull() const { return isVisible() && !blocked && Type != 16 && !Tiled && !incomingTiled; }

bool Floor::isCanMove() const { return Type != 16 && Tiled && Tiled->isCanMove(); }

void Floor::setDecoration(engine::Node* node) {
    if (decoration) decoration->removeFromParent();
    decoration = node;
    if (decoration) {
        decoration->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(decoration, 1);
    }
}

void Floor::initFloor(int type, int pair) {
    Type = type;
    Pair = pair;
    if (type == 16) {
        // A void cell inside the backdrop shows a block.
        SXml* table = SXmlManage::getInstance()->createXml("xml/tiled.xml");
        const std::string* picture = table ? table->getCCStringFoyKey(16, "image") : nullptr;
        if (picture && !picture->empty()) {
            if (auto* block = engine::Armature::create("guanka_paizhi")) {
                block->getAnimation()->play(*picture);
                setDecoration(block);
            }
        }
    }
}
