// Prop kinds and the player's counts of them.
#include "game/props/Prop.h"

#include <algorithm>

#include "engine/storage/KeyValueStore.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/GameTools.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"

// Builds a prop from its record in the XML table and from the player's stored counts, keyed by the
// id: "dj3" and "djuse3" for prop 3. Without a table the record's fields fall back to zero and
// empty text, and creation still succeeds. Later changes to the lasting count and the use index
// are written back at once.
Prop* Prop::create(int id) {
    auto* prop = new Prop();
    if (prop->init(id)) {
        prop->autorelease();
        return prop;
    }
    delete prop;
    return nullptr;
}

bool Prop::init(int propId) {
    if (!Node::init()) return false;
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    id = propId;
    SXml* table = SXmlManage::getInstance()->createXml("xml/daoju.xml");
    // Static because `text` returns references, and the fallback must outlive the call.
    static const std::string kEmpty;
    auto text = [&](const char* field) -> const std::string& {
        return table ? table->getStringFoyID(id, field, kEmpty) : kEmpty;
    };
    auto number = [&](const char* field) { return table ? table->getIntFoyID(id, field, 0) : 0; };
    propName = text("name");
    propGold = number("gold");
    propValue = number("value");
    const std::string& image = text("image");
    if (image.find(".png") != std::string::npos) {
        propRes = propRes2 = image;
    } else {
        // An image field of "5" gives daoju5.png and daoju6.png; a full .png name serves for both
        // pictures.
        const int n = GameTools::leadingInt(image);
        propRes = "daoju/daoju" + std::to_string(n) + ".png";
        propRes2 = "daoju/daoju" + std::to_string(n + 1) + ".png";
    }
    icon = text("icon");
    num = std::max(0, GameTools::getIntForKey("dj" + std::to_string(id), 0));
    uesIndex = engine::KeyValueStore::getInstance().getIntegerForKey("djuse" + std::to_string(id), 0);
    use = number("isuse") == 1;
    beginGold = beginSilver = number("begingold");
    openLevel = number("openlevel");
    info = text("firsthint");
    return true;
}

void Prop::changeNum(int delta) {
    // With `tempNum` 2, a delta of -1 leaves 1 and returns: nothing is stored and no use is
    // reported.
    if (delta < 0 && tempNum > 0) {
        tempNum += delta;
        return;
    }
    num = std::max(0, num + delta);
    GameTools::saveIntForKey("dj" + std::to_string(id), num);
    // Gains are stored but not reported as uses.
    if (delta < 0) {
        UMClickAgent::UMuse(std::to_string(id), 1, propGold);
        UMClickAgent::onEvent("propuse", propName);
    }
}

void Prop::setUseIndex(int i) {
    uesIndex = i;
    engine::KeyValueStore::getInstance().setIntegerForKey("djuse" + std::to_string(id), i);
}
