// Tiles on screen: the number display, the type picture, overlays, marks and their animations.
#include "game/board/Tiled.h"

#include <algorithm>
#include <functional>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/action/ActionVisual.h"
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

// Refreshed by tileTable at each use. Go through that function rather than reading the pointer,
// which may be left over from an earlier cache.
SXml* Tiled::tiledxml = nullptr;

namespace {
// The number comes first: 2 and "jingzhi" give "2jingzhi". The "bian" movements are built the
// other way round, which is why onNumberEvent tests those as a prefix.
std::string numberMovement(const char* suffix, int number) { return std::to_string(number) + suffix; }

// Plays a movement once and then `then`; at once when the armature has no such movement, so that a
// look never waits for an animation that cannot end.
void playOnce(engine::Armature* armature, const std::string& movement, std::function<void()> then) {
    // findMovement gives a negative index for an unknown name. The follow-up then runs inside this
    // call, so callers must have their state ready before calling.
    if (!armature || armature->getArmatureData().findMovement(movement) < 0) {
        if (then) then();
        return;
    }
    armature->getAnimation()->setMovementEventCallFunc(
        [then = std::move(then)](engine::Armature* a, MovementEventType type, const std::string&) {
            if (type != MovementEventType::COMPLETE) return;
            a->getAnimation()->setMovementEventCallFunc(nullptr);
            if (then) then();
        });
    armature->getAnimation()->play(movement, engine::ArmatureAnimation::kPlayOnce);
}

// The tile table belongs to the record cache, which goes with the profile when an application ends;
// asking the cache each time keeps a later application in the same process off the freed table.
SXml* tileTable() {
    Tiled::tiledxml = SXmlManage::getInstance()->createXml("xml/tiled.xml");
    return Tiled::tiledxml;
}
}  // namespace

// Returns an autoreleased tile, or null when init fails. The caller has to add or retain it to
// keep it.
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

// Builds the number display on first need, from setLevel or change, and gives the tile its content
// size. If the armature can't be made, numberDisplay stays null and the next call tries again, so
// its users test it.
void Tiled::ensureNumberDisplay() {
    if (numberDisplay) return;
    numberDisplay = engine::Armature::create("xinpai2");
    if (!numberDisplay) return;
    numberDisplay->getAnimation()->play(numberMovement("jingzhi", 2));
    numberDisplay->setPosition(0, -12);
    numberDisplay->setVisible(false);
    numberDisplay->setScale(0.98f);
    // This handler stays for the display's whole life, unlike the one-time handlers of playOnce.
    // It is how a passing number animation finds its way back to the resting look.
    numberDisplay->getAnimation()->setMovementEventCallFunc(
        [this](engine::Armature*, MovementEventType type, const std::string& movement) {
            if (type == MovementEventType::COMPLETE) onNumberEvent(movement);
        },
        engine::ArmatureAnimation::kHearComplete);
    addChild(numberDisplay);
    // Effects in change and disappear are placed by this size.
    setContentSize(numberDisplay->getBoundingBox().size);
}

void Tiled::onNumberEvent(const std::string& movement) {
    // A level change, tap or twin animation ends: back to rest (the buff look, once earned).
    if (movement.rfind("bian", 0) == 0 || movement.find("dongzuo") != std::string::npos) playStatic();
}

// Shows the resting look for the current state: the buff or plain number for a level above 0, or
// number 0 for type 9. Any other tile at level 0 has no number, and nothing is played.
void Tiled::playStatic() {
    if (!numberDisplay) return;
    if (Level > 0) {
        numberDisplay->getAnimation()->play(
            numberMovement(IsBuffEffect ? "bafu" : "jingzhi", BoardRules::nums[std::clamp(Level, 0, 16)]));
    } else if (Type == 9) {
        numberDisplay->getAnimation()->play(numberMovement("jingzhi", 0));
    }
}

// Sets the level without a change animation. Type must already be right, because at level 0 it
// decides whether the display is shown; initTiled therefore sets the type first.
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
    // 22 is a request, not a stored type: it becomes type 2 with two layers. Other types leave
    // layersLeft as it was, so a redraw through backroundEvent keeps the layer count.
    if (type == 22) {
        Type = 2;
        layersLeft = 2;
    } else {
        Type = type;
    }
    if (background) background->setVisible(false);
    backgroundPicture.clear();
    // These two types have no background picture. With the name left empty, showBackround does
    // nothing for them either.
    if (Type == 9 || Type == 10) return;
    SXml* table = tileTable();
    // Two layers of snow have a picture of their own when the table gives one.
    const std::string* picture =
        table && Type == kTileSnow && layersLeft == 2 ? table->getCCStringFoyKey(kTileDoubleSnow, "image") : nullptr;
    // Used for ordinary types, and for two-layered snow when the table has no picture of its own
    // for it.
    if ((!picture || picture->empty()) && table) picture = table->getCCStringFoyKey(Type, "image");
    if (!picture || picture->empty()) return;
    backgroundPicture = *picture;
    if (!background) {
        background = engine::Armature::create("guanka_paizhi");
        if (!background) return;
        background->setVisible(false);
        addChild(background, 2);
    }
    background->getAnimation()->play(backgroundPicture);
    // A covered tile's picture shows only while its cover is on; the other types show theirs at
    // once.
    background->setVisible(Type != kTileCovered || coverShown);
}

// Resets the tile's look and counters, then applies type and level. Cell, position, scale and
// IsEffect are left alone, so a tile can be redrawn where it stands.
void Tiled::initTiled(int type, int level) {
    removeOverlay();
    removeMarkLabel();
    bossBuff = 0;
    compoundBuff = 0;
    turnCount = turnsLeft = 0;
    AddType = 0;
    // Has to come before setTiledType, which raises it to 2 for double snow.
    layersLeft = 1;
    holdsGem = 0;
    coverShown = 0;
    // Cleared before setLevel, which would otherwise play the buff look of the tile's last use.
    IsBuffEffect = 0;
    setTiledType(type);
    setLevel(level);
    setVisible(true);
}

// Draws the tile from the board's state in one go, without animations of arrival. The base look
// comes first because initTiled wipes the overlays, marks and flags set after it.
void Tiled::showState(const TileState& t) {
    initTiled(t.type == kTileSnow && t.layersLeft == 2 ? kTileDoubleSnow : t.type, t.level);
    layersLeft = t.layersLeft;
    setAddType(t.addType);
    if (t.compoundBuff > 0) setCompoundBuff(t.compoundBuff);
    if (t.bossBuff > 0) setBossBuff(t.bossBuff);
    if (t.type == kTileCovered) {
        if (t.turnCount != 0 || t.turnsLeft != 0) {
            // setTurnCount puts the full count into both fields, so the turns left must follow.
            // For a count of 5 with 3 left, the label reads 5 and then 3.
            setTurnCount(t.turnCount);
            turnsLeft = t.turnsLeft;
            showMarkLabel(std::to_string(turnsLeft));
        }
        coverShown = t.covered ? 1 : 0;
        if (background) background->setVisible(coverShown);
    }
    // After setAddType, since both use the single overlay and the gem has to be the one that
    // stays.
    if (t.holdsGem) hasGem();
    if (t.buff) setBuff(true);
}

// Copies type, level and double snow; overlay, marks, gem and buff come out reset. Cell, position
// and scale stay this tile's own.
void Tiled::copyTiled(const Tiled* other) {
    initTiled(other->Type == kTileSnow && other->layersLeft == 2 ? kTileDoubleSnow : other->Type, other->Level);
}

// Draws the tile and pops it in, a little too large and then back. With a TiledScale of 0.9 it
// grows from 0 to 1.0 in 0.2 seconds and settles at 0.9.
void Tiled::appear(int type, int level) {
    initTiled(type, level);
    setScale(0);
    runAction(engine::Sequence::create(engine::ScaleTo::create(0.2, TiledScale + 0.1f),
                                       engine::ScaleTo::create(0.03, TiledScale)));
    setVisible(true);
}

// Keeps the link between tile and cell in step on both sides. Null takes the tile off the board
// but leaves its row, column and position, so an effect can go on at the same spot.
void Tiled::setFloor(::Floor* cell) {
    // The old cell is cleared only if it still points here; another tile may have moved in, and
    // clearing would drop that one.
    if (Floor && Floor->Tiled == this) Floor->clearTiled();
    Floor = cell;
    if (!cell) return;
    Row = cell->Row;
    Col = cell->Col;
    setPosition(cell->getPosition());
    cell->Tiled = this;
}

// TiledScale is the scale at rest, to which appear and the teleport's growth return.
void Tiled::setSite(int row, int col, float scale) {
    Row = row;
    Col = col;
    TiledScale = scale;
    setScale(scale);
}

// Makes the tile blank for its next use: type 10, level 0, hidden, off its cell and no longer an
// effect. The tile's own actions aren't stopped; it is often called from the last step of one.
void Tiled::wipeTiled() {
    initTiled(10, 0);
    setVisible(false);
    // A fade of its going may still be on its last step: the next use starts fully opaque.
    if (numberDisplay) {
        numberDisplay->stopAllActions();
        numberDisplay->setVisible(false);
        numberDisplay->setOpacity(255);
    }
    if (background) {
        background->stopAllActions();
        background->setVisible(false);
        background->setOpacity(255);
    }
    setLocalZOrder(2);
    // The cell is released here too, so the board doesn't keep pointing at a blank tile.
    setFloor(nullptr);
    IsEffect = 0;
}

// Hides the tile and drops its marks but keeps Type and Level, unlike wipeTiled.
void Tiled::clearTiled() {
    setVisible(false);
    if (numberDisplay) numberDisplay->setVisible(false);
    if (background) background->setVisible(false);
    removeOverlay();
    removeMarkLabel();
    setLocalZOrder(2);
    // Drops the tile's side of the link only; the cell's pointer is not changed here, as
    // setFloor(nullptr) would do.
    Floor = nullptr;
    IsBuffEffect = 0;
    stopAllActions();
}

// Changes the level with an animation and a burst, after which onNumberEvent brings back the
// resting look. The clamp keeps the index into nums within the highest level.
void Tiled::change(int newLevel) {
    newLevel = std::clamp(newLevel, 0, kMaxTileLevel);
    ensureNumberDisplay();
    if (Level == 0 && newLevel > 0) {
        if (numberDisplay) numberDisplay->setVisible(true);
    } else if (newLevel == 0) {
        // A twin keeps its display at level 0, because compound plays an animation on it.
        if (numberDisplay && Type != kTileTwin) numberDisplay->setVisible(false);
    }
    // Compares with the old level, so Level may be stored only at the end. An unchanged level
    // plays nothing.
    if (newLevel > 0 && newLevel != Level) {
        if (numberDisplay) numberDisplay->getAnimation()->play("bian" + std::to_string(BoardRules::nums[newLevel]));
        if (engine::Node* parent = getParent()) {
            static const std::string kMergeEffect = "animation/effect/hecheng.pqxe";
            if (auto* effect = GameParticle::createWithNew(kMergeEffect)) {
                // The effect belongs to the tile's parent, so the offset is scaled by hand: a
                // height of 100 at scale 0.8 puts it 16 points below the tile's position.
                effect->setPosition(getPosition() + engine::Vec2(0, -getContentSize().height * getScaleY() / 5));
                parent->addChild(effect, 3);
            }
        }
    }
    Level = newLevel;
}

// Shows a merge into this tile, with the values after it supplied by the caller. The old types
// choose the background's farewell, the levels choose the number's animation, and the new type is
// drawn when the farewell ends. A null mover counts as a plain number.
void Tiled::compound(Tiled* mover, int typeAfter, int addTypeAfter, int levelAfter, int layersAfter, bool buff) {
    const int typeBefore = Type;
    const int moverType = mover ? mover->Type : kTileNumber;
    // Set before any number animation: playTap skips a buff tile, and playStatic picks the look by
    // it afterwards.
    IsBuffEffect = buff ? 1 : 0;
    std::string going;
    if (typeBefore == kTileLocked) {
        going = "shuotouxiaoshi";  // the lock opens
    } else if (typeBefore == kTileIce || moverType == kTileIce) {
        if (typeAfter == kTileSnow) {
            going = "xuekuaichuxian";  // two blocks of ice freeze into snow
        } else if (typeAfter != kTileIce) {
            going = "bingkuaixiaoshi";  // the ice melts
        }
    } else if (mover && moverType == kTileCovered) {
        // A covered mover brings its countdown and cover along, so they continue on this tile.
        turnCount = mover->turnCount;
        turnsLeft = mover->turnsLeft;
        coverShown = mover->coverShown;
        showMarkLabel(std::to_string(turnsLeft));
    }
    // Set before playBackround, since backroundEvent redraws from these fields, possibly within
    // the same call.
    Type = typeAfter;
    AddType = addTypeAfter;
    layersLeft = layersAfter;
    if (typeBefore == kTileTwin) {
        if (numberDisplay) numberDisplay->getAnimation()->play("bian0", engine::ArmatureAnimation::kPlayOnce);
    } else if (levelAfter > 0 && levelAfter == Level) {
        // change would show nothing for an equal level, so the tap animation marks the merge
        // instead.
        playTap();
    } else {
        change(levelAfter);
    }
    playBackround(going);
}

// Plays a passing movement on the background and then lets backroundEvent restore the resting
// picture. With no movement or no background, that happens at once.
void Tiled::playBackround(const std::string& movement) {
    if (movement.empty() || !background) {
        backroundEvent();
        return;
    }
    background->setVisible(true);
    playOnce(background, movement, [this] { backroundEvent(); });
}

// Brings background and overlay into line with Type and AddType as they are now, not as they were
// when the movement began.
void Tiled::backroundEvent() {
    setTiledType(Type);
    if (holdsGem) return;  // the gem keeps the overlay
    if (AddType <= 0) {
        removeOverlay();
    } else if (!overlay) {
        setAddType(AddType);
    }
}

// Shows what a hit did to the tile. A negative typeAfter removes it, the same type means one layer
// less, a box or cloud gives back what it hid, and other tiles take the new type.
void Tiled::resolve(int typeAfter, int levelAfter) {
    const int typeBefore = Type;
    // Must run before layersLeft is lowered, because it picks its animation by the layers there
    // were.
    if (Type == kTileSnow) snowDisappear();
    if (typeAfter < 0) {
        wipeTiled();
    } else if (typeAfter == Type) {
        // Two layers become one; the lower bound keeps a single layer at one.
        layersLeft = std::max(1, layersLeft - 1);  // two layers of snow became one
    } else if (typeBefore == kTileBox || typeBefore == kTileCloud) {
        // The covering is gone for good; what it hid shows again.
        const int hidden = AddType;
        // A cloud's gem goes with the cloud, while a gem in a box stays and is drawn again below.
        if (typeBefore == kTileCloud) holdsGem = 0;
        AddType = 0;
        removeOverlay();
        if (hidden <= 0) {
            // Nothing was hidden, so the tile starts over as a plain number with all marks reset.
            initTiled(kTileNumber, levelAfter);
            return;
        }
        setTiledType(hidden);
        setLevel(levelAfter);
        // removeOverlay above took the gem's picture away too, so it has to be put back.
        if (holdsGem) hasGem();
    } else {
        setTiledType(typeAfter);
        layersLeft = 1;
    }
}

// Shows the per-move change of the two types that have one; other types are left as they are. A
// changing tile uses newLevel, a covered one the turns and the cover.
void Tiled::moveChange(int newLevel, int turnsLeftNow, bool cover) {
    if (Type == kTileChanging) {
        // The picture swirls, then the number shuffles to its new value.
        Level = std::clamp(newLevel, 0, kMaxTileLevel);
        if (background) background->setVisible(true);
        // Type is tested again when the swirl ends, since a merge may have changed the tile
        // meanwhile; it then just shows its resting number.
        playOnce(background, "bianhuatexiao02", [this] {
            backroundEvent();
            if (numberDisplay && Type == kTileChanging) {
                // This name starts with "bian", so onNumberEvent plays the resting look when it
                // ends, and that is when the new level's number appears.
                numberDisplay->getAnimation()->play("bianhuatexiao", engine::ArmatureAnimation::kPlayOnce);
            } else {
                playStatic();
            }
        });
    } else if (Type == kTileCovered) {
        turnsLeft = turnsLeftNow;
        coverShown = cover ? 1 : 0;
        showMarkLabel(std::to_string(turnsLeft));
        if (background) background->setVisible(coverShown);
    }
}

// Puts a box over the tile: its former type is kept in AddType, from where resolve takes it back.
void Tiled::boxIn(int coveredType) {
    AddType = coveredType;
    // An old overlay would keep setAddType from drawing the covered type, so it goes first. A
    // gem's overlay stays.
    if (!holdsGem) removeOverlay();
    Type = kTileBox;
    layersLeft = 1;
    backroundEvent();
}

// Plays the tile's departure and then wipes it. The caller must have taken it off its cell, or the
// final check leaves it as it is.
void Tiled::disappear(bool withEffect) {
    IsEffect = 1;
    if (withEffect) {
        if (auto* effect = GameParticle::createWithNew("animation/effect/chuizhi.pqxe")) {
            effect->setPosition(getContentSize().width / 2, getContentSize().height / 2);
            addChild(effect, 3);
        }
    }
    auto remove = [this] {
        // If the tile has been put into a cell or wiped before the animation ends, it is no longer
        // this departure's to clear.
        if (IsEffect && !Floor) wipeTiled();
    };
    const char* going = Type == kTileIce      ? "bingkuaixiaoshi"
                        : Type == kTileLocked ? "shuotouxiaoshi"
                        : Type == kTileSnow   ? "xuekuaixiaoshi2"
                                              : nullptr;
    // Ice, locks and snow have a farewell of their own; if it is missing, the plain fade below
    // serves.
    if (going && background && background->getArmatureData().findMovement(going) >= 0) {
        background->setVisible(true);
        playOnce(background, going, remove);
        return;
    }
    if (numberDisplay) numberDisplay->runAction(engine::FadeOut::create(0.5));
    if (background) background->runAction(engine::FadeOut::create(0.5));
    // Waits as long as the fades of number and background, which run on those nodes and don't
    // report their end.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.5), engine::CallFunc::create(remove)));
}

// Plays the arrival of the background for snow, locks, balls and ice, then settles on the resting
// picture. Other types simply show theirs.
void Tiled::showBackround() {
    if (!background || backgroundPicture.empty()) return;
    background->setVisible(Type != kTileCovered || coverShown);
    const char* appear = nullptr;
    switch (Type) {
        case kTileSnow:
            appear = layersLeft == 2 ? "xuekuaierjichuxian" : "xuekuaichuxian";
            break;
        case kTileLocked:
            appear = "shuotousuotouchuxian";
            break;
        case kTileBall:
            appear = "jingbeichuxian";
            break;
        case kTileIce:
            appear = "shuzhibingkuaichuxian";
            break;
        default:
            return;
    }
    playBackround(appear);
}

void Tiled::hideBackround() {
    if (background) background->setVisible(false);
}

// Breaks off a layer of snow on a separate armature, which removes itself when done, so the tile's
// background is free to show what remains.
void Tiled::snowDisappear() {
    if (auto* effect = engine::Armature::create("guanka_paizhi")) {
        effect->getAnimation()->setMovementEventCallFunc(
            [](engine::Armature* a, MovementEventType type, const std::string&) {
                if (type == MovementEventType::COMPLETE) a->removeFromParent();
            },
            engine::ArmatureAnimation::kHearComplete);
        // The count is still the one before the hit: 2 means the lower layer stays visible under
        // the effect.
        if (layersLeft > 1) {
            playBackround("xuekuai");
            effect->getAnimation()->play("xuekuaierjixiaoshi", engine::ArmatureAnimation::kPlayOnce);
        } else {
            effect->getAnimation()->play("xuekuaixiaoshi2", engine::ArmatureAnimation::kPlayOnce);
        }
        addChild(effect, 3);
    }
}

// A buff tile is left out, so its special look isn't interrupted.
void Tiled::playTap() {
    if (!numberDisplay || Level <= 0 || IsBuffEffect) return;
    numberDisplay->getAnimation()->play(numberMovement("dongzuo", BoardRules::nums[Level]));
}

// Zero, negative values and 10 are ignored rather than clearing AddType; code that clears it sets
// the field and removes the overlay itself.
void Tiled::setAddType(int type) {
    if (type <= 0 || type == 10) return;
    AddType = type;
    // An overlay already there is kept, whatever it shows. To draw a new type, call removeOverlay
    // first, as boxIn does.
    if (overlay) return;
    SXml* table = tileTable();
    const std::string* picture = table ? table->getCCStringFoyKey(type, "image") : nullptr;
    if (!picture || picture->empty()) return;
    showOverlay(*picture, 1);
}

// There is one overlay at a time, so the gem and the AddType picture replace each other.
void Tiled::showOverlay(const std::string& picture, int z) {
    removeOverlay();
    overlay = engine::Armature::create("guanka_paizhi");
    if (!overlay) return;
    overlay->getAnimation()->play(picture);
    addChild(overlay, z);
}

void Tiled::removeOverlay() {
    if (!overlay) return;
    overlay->removeFromParent();
    // The parent may have held the last reference, so the pointer is dropped with it.
    overlay = nullptr;
}

void Tiled::setBuff(bool on) {
    IsBuffEffect = on ? 1 : 0;
    if (numberDisplay) playStatic();
}

// One label serves the turn counter and both buff marks; the latest text wins. It is made on first
// use and then reused.
void Tiled::showMarkLabel(const std::string& text) {
    if (!counterLabel) {
        counterLabel = engine::Label::createWithSystemFont(text, "Arial", 60);
        if (!counterLabel) return;
        counterLabel->setColor(engine::Color3B::RED);
        // In the face's upper right corner, clear of the number.
        counterLabel->setScale(0.6f);
        counterLabel->setPosition(34, 22);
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

// Zero or less removes the shared label, whoever put it there, so in showState the turn count
// comes after the buffs.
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

// The "fuhuo" movement isn't among those onNumberEvent answers, so the resting look doesn't return
// by itself; what follows must change or wipe the tile.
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
        // The tile is wiped 0.2 seconds later, without checking for a cell, so it must not be put
        // to new use before then.
        scheduleOnce([this](float) { wipeTiled(); }, 0.2f, "Tiled::toPool");
    }
    // Cleared after floating, which needs the level to choose its movement.
    Level = 0;
}

// Replaces any overlay, while AddType keeps what lies beneath. The flag makes backroundEvent leave
// the gem in place.
void Tiled::hasGem() {
    holdsGem = 1;
    // Over the cloud's picture, at the face's corner: the player sees which cloud holds it.
    showOverlay("baoshi", 3);
}
