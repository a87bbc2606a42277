// Tiles on screen: the number display, the type picture, overlays, marks and their animations.
#include "game/board/Tiled.h"

#include <algorithm>

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/scene/Label.h"
#include "game/board/BoardRules.h"
#include "game/board/BoardState.h"
#include "game/board/Floor.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"
#include "game/widgets/GameParticle.h"

using engine::MovementEventType;

SXml* Tiled::tiledxml = nullptr;

namespace {
std::string numberMovement(const char* suffix, int number) { return std::to_string(number) + suffix; }

// The tile table belongs to the record cache, which goes with the profile when an application ends;
// asking the cache each time keeps a later application in the same process off the freed table.
SXml* tileTable() {
    Tiled::tiledxml = SXmlManage::getInstance()->createXml("xml/tiled.xml");
    return Tiled::tiledxml;
}
}  // namespace

Tiled* Tiled::create() {
    auto* tile = new Tiled();
    if (tile->init()) {
        tile->autorelease();
        return tile;
    }
    delete tile;
    return nullptr;
}

bool Tiled::init() {
    if (!Node::init()) return false;
    tileTable();
    return true;
}

void Tiled::ensureNumberDisplay() {
    if (numberDisplay) return;
    numberDisplay = engine::Armature::create("xinpai2");
    if (!numberDisplay) return;
    numberDisplay->getAnimation()->play(numberMovement("jingzhi", 2));
    numberDisplay->setPosition(0, -12);
    numberDisplay->setVisible(false);
    numberDisplay->setScale(0.98f);
    numberDisplay->getAnimation()->setMovementEventCallFunc(
        [this](engine::Armature*, MovementEventType type, const std::string& movement) {
            if (type == MovementEventType::COMPLETE) onNumberEvent(movement);
        },
        engine::ArmatureAnimation::kHearComplete);
    addChild(numberDisplay);
    setContentSize(numberDisplay->getBoundingBox().size);
}

void Tiled::onNumberEvent(const std::string& movement) {
    // A level change, tap or twin animation ends: back to rest (the buff look, once earned).
    if (movement.rfind("bian", 0) == 0 || movement.find("dongzuo") != std::string::npos) playStatic();
}

void Tiled::playStatic() {
    if (!numberDisplay) return;
    if (Level > 0) {
        numberDisplay->getAnimation()->play(
            numberMovement(IsBuffEffect ? "bafu" : "jingzhi", BoardRules::nums[std::clamp(Level, 0, 16)]));
    } else if (Type == 9) {
        numberDisplay->getAnimation()->play(numberMovement("jingzhi", 0));
    }
}

void Tiled::setLevel(int level) {
    ensureNumberDisplay();
    Level = std::clamp(level, 0, kMaxTileLevel);
    if (!numberDisplay) return;
    if (Level > 0) {
        numberDisplay->setVisible(true);
        playStatic();
    } else if (Type == 9) {
        numberDisplay->setVisible(true);
        playStatic();
    } else {
        numberDisplay->setVisible(false);
    }
}

void Tiled::setTiledType(int type) {
    if (type == 22) {
        Type = 2;
        layersLeft = 2;
    } else {
        Type = type;
    }
    if (background) background->setVisible(false);
    backgroundPicture.clear();
    if (Type == 9 || Type == 10) return;
    SXml* table = tileTable();
    const std::string* picture = table ? table->getCCStringFoyKey(Type, "image") : nullptr;
    if (!picture || picture->empty()) return;
    backgroundPicture = *picture;
    if (!background) {
        background = engine::Armature::create("guanka_paizhi");
        if (!background) return;
        background->setVisible(false);
        addChild(background, 2);
    }
    background->getAnimation()->play(backgroundPicture);
    background->setVisible(Type != 24);
}

void Tiled::initTiled(int type, int level) {
    if (overlay) {
        overlay->removeFromParent();
        overlay = nullptr;
    }
    removeMarkLabel();
    bossBuff = 0;
    compoundBuff = 0;
    turnCount = turnsLeft = 0;
    AddType = 0;
    layersLeft = 1;
    holdsGem = 0;
    IsBuffEffect = 0;
    setTiledType(type);
    setLevel(level);
    setVisible(true);
}

void Tiled::showState(const TileState& t) {
    initTiled(t.type == kTileSnow && t.layersLeft == 2 ? kTileDoubleSnow : t.type, t.level);
    layersLeft = t.layersLeft;
    setAddType(t.addType);
    if (t.compoundBuff > 0) setCompoundBuff(t.compoundBuff);
    if (t.bossBuff > 0) setBossBuff(t.bossBuff);
    if (t.type == kTileCovered && (t.turnCount != 0 || t.turnsLeft != 0)) {
        setTurnCount(t.turnCount);
        turnsLeft = t.turnsLeft;
        showMarkLabel(std::to_string(turnsLeft));
    }
    if (t.holdsGem) hasGem();
    if (t.buff) setBuff(true);
}

void Tiled::appear(int type, int level) {
    initTiled(type, level);
    setScale(0);
    runAction(engine::Sequence::create(engine::ScaleTo::create(0.2, TiledScale + 0.1f),
                                       engine::ScaleTo::create(0.03, TiledScale)));
    setVisible(true);
}

void Tiled::setFloor(::Floor* cell) {
    if (Floor && Floor->Tiled == this) Floor->clearTiled();
    Floor = cell;
    if (!cell) return;
    Row = cell->Row;
    Col = cell->Col;
    setPosition(cell->getPosition());
    cell->Tiled = this;
}

void Tiled::setSite(int row, int col, float scale) {
    Row = row;
    Col = col;
    TiledScale = scale;
    setScale(scale);
}

void Tiled::wipeTiled() {
    initTiled(10, 0);
    setVisible(false);
    if (numberDisplay) {
        numberDisplay->setVisible(false);
        numberDisplay->setOpacity(255);
    }
    if (background) {
        background->setVisible(false);
        background->setOpacity(255);
    }
    setLocalZOrder(2);
    setFloor(nullptr);
    IsEffect = 0;
}

void Tiled::clearTiled() {
    setVisible(false);
    if (numberDisplay) numberDisplay->setVisible(false);
    if (background) background->setVisible(false);
    if (overlay) {
        overlay->removeFromParent();
        overlay = nullptr;
    }
    removeMarkLabel();
    setLocalZOrder(2);
    Floor = nullptr;
    IsBuffEffect = 0;
    stopAllActions();
}

void Tiled::change(int newLevel) {
    newLevel = std::clamp(newLevel, 0, kMaxTileLevel);
    ensureNumberDisplay();
    if (Level == 0 && newLevel > 0) {
        if (numberDisplay) numberDisplay->setVisible(true);
    } else if (newLevel == 0) {
        if (numberDisplay && Type != kTileTwin) numberDisplay->setVisible(false);
    }
    if (newLevel > 0 && newLevel != Level) {
        if (numberDisplay) numberDisplay->getAnimation()->play("bian" + std::to_string(BoardRules::nums[newLevel]));
        if (engine::Node* parent = getParent()) {
            static const std::string kMergeEffect = "animation/effect/hecheng.pqxe";
            if (auto* effect = GameParticle::createWithNew(kMergeEffect)) {
                effect->setPosition(getPosition() + engine::Vec2(0, -getContentSize().height * getScaleY() / 5));
                parent->addChild(effect, 3);
            }
        }
    }
    Level = newLevel;
}

void Tiled::resolve(int typeAfter, int levelAfter) {
    if (Type == kTileSnow) snowDisappear();
    if (typeAfter < 0) {
        wipeTiled();
    } else if (typeAfter == kTileNumber) {
        // What an obstacle hid is a plain tile again, its marks gone with the obstacle.
        initTiled(kTileNumber, levelAfter);
    } else if (typeAfter == Type) {
        layersLeft = std::max(1, layersLeft - 1);  // two layers of snow became one
    } else {
        setTiledType(typeAfter);
        layersLeft = 1;
    }
}

void Tiled::snowDisappear() {
    if (auto* effect = engine::Armature::create("guanka_paizhi")) {
        effect->getAnimation()->setMovementEventCallFunc(
            [](engine::Armature* a, MovementEventType type, const std::string&) {
                if (type == MovementEventType::COMPLETE) a->removeFromParent();
            },
            engine::ArmatureAnimation::kHearComplete);
        if (layersLeft > 1) {
            if (background) background->getAnimation()->play("xuekuai");
            effect->getAnimation()->play("xuekuaierjixiaoshi", engine::ArmatureAnimation::kPlayOnce);
        } else {
            effect->getAnimation()->play("xuekuaixiaoshi2", engine::ArmatureAnimation::kPlayOnce);
        }
        addChild(effect, 3);
    }
}

void Tiled::playTap() {
    if (!numberDisplay || Level <= 0 || IsBuffEffect) return;
    numberDisplay->getAnimation()->play(numberMovement("dongzuo", BoardRules::nums[Level]));
}

void Tiled::setAddType(int type) {
    if (type <= 0 || type == 10) return;
    AddType = type;
    if (overlay) return;
    SXml* table = tileTable();
    const std::string* picture = table ? table->getCCStringFoyKey(type, "image") : nullptr;
    if (!picture || picture->empty()) return;
    overlay = engine::Armature::create("guanka_paizhi");
    if (!overlay) return;
    overlay->getAnimation()->play(*picture);
    addChild(overlay, 1);
}

void Tiled::setBuff(bool on) {
    IsBuffEffect = on ? 1 : 0;
    if (numberDisplay) playStatic();
}

void Tiled::showMarkLabel(const std::string& text) {
    if (!counterLabel) {
        counterLabel = engine::Label::createWithSystemFont(text, "Arial", 60);
        if (!counterLabel) return;
        counterLabel->setColor(engine::Color3B::RED);
        addChild(counterLabel, 3);
    }
    counterLabel->setString(text);
}

void Tiled::removeMarkLabel() {
    if (counterLabel) {
        counterLabel->removeFromParent();
        counterLabel = nullptr;
    }
}

void Tiled::setCompoundBuff(int id) {
    compoundBuff = id;
    if (id > 0) {
        showMarkLabel("0");
    } else {
        removeMarkLabel();
    }
}

void Tiled::setBossBuff(int kind) {
    bossBuff = kind;
    if (kind > 0) {
        showMarkLabel("0");
    } else {
        removeMarkLabel();
    }
}

void Tiled::setTurnCount(int n) {
    turnCount = turnsLeft = n;
    showMarkLabel(std::to_string(turnsLeft));
}

void Tiled::floating() {
    if (numberDisplay && Level > 0)
        numberDisplay->getAnimation()->play(numberMovement("fuhuo", BoardRules::nums[Level]));
}

void Tiled::setFuhuoEffect(bool on) {
    if (on) {
        IsEffect = 1;
        floating();
    } else {
        IsEffect = 0;
        scheduleOnce([this](float) { wipeTiled(); }, 0.2f, "Tiled::toPool");
    }
    Level = 0;
}

void Tiled::hasGem() {
    holdsGem = 1;
    if (overlay) overlay->removeFromParent();
    overlay = engine::Armature::create("guanka_paizhi");
    if (!overlay) return;
    overlay->getAnimation()->play("baoshi");
    addChild(overlay, 1);
}
