// The record-table cache.
#include "game/data/SXmlManage.h"

#include "engine/base/Log.h"
#include "game/data/SXml.h"

namespace {
SXmlManage*& instance() {
    static SXmlManage* manage = nullptr;
    return manage;
}
}  // namespace

SXmlManage* SXmlManage::getInstance() {
    if (!instance()) instance() = new SXmlManage();
    return instance();
}

void SXmlManage::destroyInstance() {
    delete instance();
    instance() = nullptr;
}

SXmlManage::~SXmlManage() = default;

SXml* SXmlManage::createXml(const std::string& path) {
    auto it = _tables.find(path);
    if (it != _tables.end()) return it->second.get();
    SXml* table = SXml::xmlWithFile(path);
    if (!table) return nullptr;
    _tables.emplace(path, engine::RefPtr<SXml>(table));
    return table;
}

const std::string* SXmlManage::getXmlCCStringForName(const std::string& path, const std::string& key,
                                                     const std::string& field) {
    static const std::string kUnreadable = "0";
    SXml* table = createXml(path);
    if (!table) return &kUnreadable;
    return table->getCCStringFoyKey(key, field);
}

std::string SXmlManage::wordText(const std::string& textId) {
    const std::string* text = getInstance()->getXmlCCStringForName("xml/word.xml", textId, "word");
    if (!text) {
        engine::logOnce("word:" + textId, "xml/word.xml has no text \"" + textId + "\"");
        return std::string();
    }
    return *text;
}
