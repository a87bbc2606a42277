// The boss's creation: its picture, its record of the boss table and its hit point label.
#include "game/rules/BigMonster.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "game/data/GameTools.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"

namespace {
constexpr const char* kBossTable = "xml/boss.xml";

std::vector<int> readInts(const SXml& table, int id, const char* field) {
    std::vector<int> values;
    for (const std::string& piece : GameTools::splitString(table.getCCStringFoyKey(id, field), ';')) {
        values.push_back(GameTools::leadingInt(piece));
    }
    return values;
}
}  // namespace

BigMonster* BigMonster::create() {
    auto* boss = new BigMonster();
    if (boss->Node::init()) {
        boss->autorelease();
        return boss;
    }
    delete boss;
    return nullptr;
}

bool BigMonster::init(int kind, int id) {
    bossState = 0;
    MID = id;
    MType = kind;
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    if (kind == 32) {
        if (!readRecord(id)) return false;
        idleName = "02fenshen_biaoqing01";
    } else {
        idleName = "fenshen_biaoqing01";
    }
    // Without its animation file the boss still holds its cells and its hit points.
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/guaiwu_fenshen.ExportJson");
    picture = engine::Armature::create("guaiwu_fenshen");
    if (picture) {
        picture->setScale(1.3f);
        picture->getAnimation()->play(idleName);
        setContentSize(picture->getContentSize());
        picture->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(picture);
    }
    return true;
}

bool BigMonster::readRecord(int id) {
    SXml* table = SXmlManage::getInstance()->createXml(kBossTable);
    if (!table || !table->dictionaryForKey(id)) {
        engine::log("%s has no boss %d", kBossTable, id);
        return false;
    }
    attackTypes = readInts(*table, id, "attackType");
    attackOdds = readInts(*table, id, "attackOdds");
    attackCounts = readInts(*table, id, "attackCount");
    attackCountdown = attackCounts.empty() ? 0 : attackCounts.front();
    buffChance = table->getIntFoyID(id, "buff", 0);
    return true;
}

void BigMonster::onEnter() {
    Node::onEnter();
    if (!hpLabel) {
        hpLabel = engine::Label::createWithSystemFont("", "Arial", 60);
        if (!hpLabel) return;
        hpLabel->setColor(engine::Color3B::RED);
        hpLabel->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(hpLabel, 3);
    }
    hpLabel->setString(std::to_string(HP));
}
