// Tiles: levels, types, the merge rule and the number display.
#include "game/board/Tiled.h"

#include <algorithm>

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/scene/Label.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/data/LevelManage.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"
#include "game/widgets/GameParticle.h"

using engine::MovementEventType;

const int Tiled::nums[17] = {0, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 0};
SXml* Tiled::tiledxml = nullptr;
int Tiled::playMusicIndex = 0;
bool Tiled::isplaymusic = true;

namespace {
int musicRank(int code) {
    switch (code) {
        case 5:
            return 4;
        case 2:
            return 3;
        case 15:
            return 2;
        case 0:
            return 0;
        default:
            return 1;
    }
}

std::string numberMovement(const char* suffix, int number) { return std::to_string(number) + suffix; }

// The tile table belongs to the record cache, which goes with the profile when an application ends;
// asking the cache each time keeps a later application in the same process off the freed table.
SXml* tileTable() {
    Tiled::tiledxml = SXmlManage::getInstance()->createXml("xml/tiled.xml");
    return Tiled::tiledxml;
}
}  // namespace

void Tiled::recordMusic(int code) {
    if (musicRank(code) > musicRank(playMusicIndex % 100)) playMusicIndex = code;
}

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

bool Tiled::isCampaign() {
    GameLayer* layer = GameLayer::getGameLayer();
    return layer && layer->getGameMode() == 0;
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
        });
    addChild(numberDisplay);
    setContentSize(numberDisplay->getBoundingBox().size);
}

void Tiled::onNumberEvent(const std::string& movement) {
    // A level change, tap or twin animation ends: back to rest, or a buff after four merging moves.
    if (movement.rfind("bian", 0) == 0 || movement.find("dongzuo") != std::string::npos) {
        if (CompoundNum >= 4 && isCampaign()) {
            setBuff(true);
        } else {
            playStatic();
        }
    }
}

void Tiled::playStatic() {
    if (!numberDisplay) return;
    if (Level > 0) {
        numberDisplay->getAnimation()->play(
            numberMovement(IsBuffEffect ? "bafu" : "jingzhi", nums[std::clamp(Level, 0, 16)]));
    } else if (Type == 9) {
        numberDisplay->getAnimation()->play(numberMovement("jingzhi", 0));
    }
}

void Tiled::setLevel(int level) {
    ensureNumberDisplay();
    Level = NextLevel = std::clamp(level, 0, 15);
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
    AddType = 0;
    temp_Level = 0;
    layersLeft = 1;
    holdsGem = 0;
    IsBuffEffect = 0;
    setTiledType(type);
    setLevel(level);
    setVisible(true);
}

void Tiled::copyTiled(const Tiled* other) {
    const int type = other->Type == 2 && other->layersLeft == 2 ? 22 : other->Type;
    initTiled(type, other->Level);
}

void Tiled::appear(int type, int level) {
    initTiled(type, level);
    if (type == 10 && level > 0) LevelManage::getInstance()->changeCondition(12, 1, nums[level]);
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
    merged = 0;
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
    undoSteps.clear();
    Floor = nullptr;
    IsBuffEffect = 0;
    merged = 0;
    stopAllActions();
}

bool Tiled::isCanMove() const {
    if (Type == 6 || Type == 9) return true;
    if (isCompoundResolve() || Type == 5) return false;
    if (Floor && Floor->Smallmonster) return false;
    return Level > 0;
}

bool Tiled::isCompoundResolve() const {
    if (!isVisible()) return false;
    switch (Type) {
        case 2:
        case 22:
        case 28:
        case 29:
        case 33:
        case 34:
        case 35:
            return true;
        default:
            return false;
    }
}

bool Tiled::isNull() const { return (Type == 1 || Type == 10 || Type == 15) && Level == 0; }

bool Tiled::isCanCompound(const Tiled* target) const {
    if (!target) return false;
    if (Level == 15 || target->Level == 15) return false;
    if (Type == 6 || target->Type == 6) return false;
    if (isCompoundResolve() || target->isCompoundResolve()) return false;
    if (merged || target->merged) return false;
    if (Type == 9 || target->Type == 9) return Type == 9 && target->Type == 9;
    if (target->isNull() && (Type == 10 || Type == 15)) return true;
    if (isCanMove() || target->isCanMove()) return Level == target->Level;
    return false;
}

void Tiled::compound(Tiled* mover) {
    merged = 1;
    CompoundType = Type;
    NextLevel = Level + 1;
    levelChanging = 1;
    if (isCampaign()) {
        if (IsBuffEffect || mover->IsBuffEffect) {
            setBuff(false);
        } else {
            CompoundNum = std::max(CompoundNum, mover->CompoundNum) + 1;
        }
    }
    change(NextLevel);
    actionEnd();
}

void Tiled::change(int newLevel) {
    newLevel = std::clamp(newLevel, 0, 15);
    LevelManage* levels = LevelManage::getInstance();
    ensureNumberDisplay();
    if (Level == 0 && newLevel > 0) {
        if (numberDisplay) numberDisplay->setVisible(true);
    } else if (newLevel == 0) {
        if (numberDisplay && Type != 9) numberDisplay->setVisible(false);
    }
    if (newLevel > 0 && newLevel == Level) {
        if (levelChanging && Level > 1) levels->changeCondition(12, -1, nums[Level]);
    } else if (newLevel > 0) {
        if (Level > 1) levels->changeCondition(12, -2, nums[Level]);
        levels->changeCondition(11, -1, nums[newLevel]);
        levels->changeCondition(12, 1, nums[newLevel]);
        if (numberDisplay) numberDisplay->getAnimation()->play("bian" + std::to_string(nums[newLevel]));
        if (engine::Node* parent = getParent()) {
            if (auto* effect = GameParticle::createWithNew("animation/effect/hecheng.pqxe")) {
                effect->setPosition(getPosition() + engine::Vec2(0, -getContentSize().height * getScaleY() / 5));
                parent->addChild(effect, 3);
            }
        }
    }
    Level = NextLevel = newLevel;
    if (Level == 0 && numberDisplay && Type != 9) numberDisplay->setVisible(false);
}

void Tiled::actionEnd() {
    if (!levelChanging) return;
    if (layersLeft > 0) {
        const int before = layersLeft--;
        if (before == 1) {
            if (AddType > 0) {
                const int next = AddType;
                AddType = 0;
                setTiledType(next);
            } else {
                setTiledType(10);
            }
        }
    }
    levelChanging = 0;
}

void Tiled::resolve() {
    switch (Type) {
        case 2:
            snowDisappear();
            break;
        case 28:
        case 29:
            cloudDisappear();
            break;
        case 33:
        case 34:
        case 35:
            boxDisappear();
            break;
        default:
            break;
    }
}

void Tiled::snowDisappear() {
    if (auto* effect = engine::Armature::create("guanka_paizhi")) {
        effect->getAnimation()->setMovementEventCallFunc(
            [](engine::Armature* a, MovementEventType type, const std::string&) {
                if (type == MovementEventType::COMPLETE) a->removeFromParent();
            });
        if (layersLeft > 1) {
            if (background) background->getAnimation()->play("xuekuai");
            effect->getAnimation()->play("xuekuaierjixiaoshi", engine::ArmatureAnimation::kPlayOnce);
        } else {
            effect->getAnimation()->play("xuekuaixiaoshi2", engine::ArmatureAnimation::kPlayOnce);
        }
        addChild(effect, 3);
    }
    if (--layersLeft <= 0) {
        setTiledType(15);
        layersLeft = 1;
        LevelManage::getInstance()->changeCondition(2, -1, 0);
    }
    recordMusic(2);
}

void Tiled::cloudDisappear() {
    recordMusic(28);
    if (Type == 29) {
        setTiledType(28);
        return;
    }
    if (holdsGem) LevelManage::getInstance()->changeCondition(30, -1, 0);
    // The cloud is gone for good: what it hid is a plain tile, or nothing at level 0.
    if (Level > 0) {
        initTiled(10, Level);
    } else {
        wipeTiled();
    }
}

void Tiled::boxDisappear() {
    if (Type > 33) {
        setTiledType(Type - 1);
    } else if (Level > 0) {
        initTiled(10, Level);
    } else {
        wipeTiled();
    }
}

void Tiled::playTap() {
    if (!numberDisplay || Level <= 0 || IsBuffEffect) return;
    numberDisplay->getAnimation()->play(numberMovement("dongzuo", nums[Level]));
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
    CompoundNum = 0;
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
    if (numberDisplay && Level > 0) numberDisplay->getAnimation()->play(numberMovement("fuhuo", nums[Level]));
}

void Tiled::setFuhuoEffect(bool on) {
    if (on) {
        IsEffect = 1;
        floating();
    } else {
        IsEffect = 0;
        scheduleOnce([this](float) { wipeTiled(); }, 0.2f, "Tiled::toPool");
    }
    Level = NextLevel = 0;
}

void Tiled::hasGem() {
    holdsGem = 1;
    if (overlay) overlay->removeFromParent();
    overlay = engine::Armature::create("guanka_paizhi");
    if (!overlay) return;
    overlay->getAnimation()->play("baoshi");
    addChild(overlay, 1);
}
