// Fuzz target: the record-table reader. A table it reads is written out again and must read back
// the same, record for record and field for field.
#include <string>

#include "engine/base/Ref.h"
#include "game/data/GameTools.h"
#include "game/data/SXml.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/XmlText.h"

using fuzzing::require;

namespace {

// Writes one element per record, with its fields as attributes in their stored order. The key is
// left out because it is the value of the first field, as the check below demands: a record with
// id 5 and name a is stored under "5".
std::string written(const SXml& table) {
    std::string text = "<RECORDS>\n";
    for (const auto& [key, record] : table.getDict()) {
        text += "<RECORD";
        for (const auto& [name, value] : record) text += " " + name + "=\"" + fuzzing::escapeXml(value) + "\"";
        text += "/>\n";
    }
    return text + "</RECORDS>\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzEnvironment::get();
    SXml* table = SXml::xmlWithText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.xml");
    if (table) {
        for (const auto& [key, record] : table->getDict()) {
            // The empty test must come first, since front() needs at least one field.
            require(!record.empty() && record.front().second == key, "a record is not keyed by its first field");
            // Compares addresses: the lookup must return the stored record itself, not one with
            // equal content.
            require(table->dictionaryForKey(key) == &record, "a key does not find its record");
            const int id = GameTools::leadingInt(key);
            // The results are dropped; the calls only have to cope with fields of any text.
            for (const auto& field : record) table->getIntFoyID(id, field.first, -1);
        }
        SXml* again = SXml::xmlWithText(written(*table), "fuzz-again.xml");
        require(again != nullptr, "a table written out again is not readable");
        require(again->getDict() == table->getDict(), "a table written out again reads differently");
    }
    fuzzing::endInput();
    return 0;
}
