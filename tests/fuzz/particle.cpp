// Fuzz target: the property-list reader and the particle settings read from it. A list it reads
// is written out again and must read back the same; an emitter made from it runs and draws for
// a few frames on the stage.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/base/Ref.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/platform/PropertyList.h"
#include "engine/scene/Scene.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/XmlText.h"

using engine::PropertyList;
using fuzzing::escapeXml;
using fuzzing::require;

namespace {

// Builds the XML for a value by calling itself on nested values. Keys and strings are escaped, and
// dictionary entries keep the order of entries(), which same() relies on.
std::string written(const PropertyList& value) {
    switch (value.getType()) {
        case PropertyList::Type::Dictionary: {
            std::string text = "<dict>";
            for (const auto& [key, item] : value.entries()) text += "<key>" + escapeXml(key) + "</key>" + written(item);
            return text + "</dict>";
        }
        case PropertyList::Type::Array: {
            std::string text = "<array>";
            for (const PropertyList& item : value.items()) text += written(item);
            return text + "</array>";
        }
        case PropertyList::Type::String:
            return "<string>" + escapeXml(value.asString()) + "</string>";
        case PropertyList::Type::Number:
            // Goes out unescaped, so the text of a number must hold no character that is special
            // in XML.
            return "<real>" + value.asString() + "</real>";
        case PropertyList::Type::Boolean:
            return value.asBool() ? "<true/>" : "<false/>";
        case PropertyList::Type::None:
            break;
    }
    return "";
}

// Walks both trees in step. Type and sizes are compared first, so the loops below can index b with
// a's bounds. Dictionary entries are matched by position: the same keys in another order count as
// different.
bool same(const PropertyList& a, const PropertyList& b) {
    if (a.getType() != b.getType() || a.entries().size() != b.entries().size() || a.items().size() != b.items().size())
        return false;
    // Numbers are compared by value, so 1 and 1.0 would match although their texts differ. The
    // other types, Boolean included, go by asString().
    if (a.getType() == PropertyList::Type::Number) {
        const double x = a.asNumber();
        const double y = b.asNumber();
        // NaN is unequal even to itself, so a pair of NaNs has to be let through by name.
        if (!(x == y || (std::isnan(x) && std::isnan(y)))) return false;
    } else if (a.asString() != b.asString()) {
        return false;
    }
    for (size_t i = 0; i < a.entries().size(); ++i) {
        if (a.entries()[i].first != b.entries()[i].first || !same(a.entries()[i].second, b.entries()[i].second))
            return false;
    }
    for (size_t i = 0; i < a.items().size(); ++i) {
        if (!same(a.items()[i], b.items()[i])) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    const auto list = PropertyList::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.plist");
    if (list) {
        // written() gives only the value, so the XML header and the plist root are added here.
        const auto again = PropertyList::parse(
            "<?xml version=\"1.0\"?><plist version=\"1.0\">" + written(*list) + "</plist>", "fuzz-again.plist");
        require(again.has_value(), "a property list written out again is not readable");
        require(same(*list, *again), "a property list written out again reads differently");

        // create() takes a path, so the raw input, not the rewritten text, goes to a scratch file.
        // The RefPtr keeps the emitter alive for the checks after the frames, even if it has left
        // the stage by then.
        const engine::RefPtr<engine::ParticleSystem> system(
            engine::ParticleSystem::create(environment.writeScratch("fuzz.plist", data, size)));
        // A readable list may still make no emitter, which is not counted as a failure.
        if (system) {
            require(system->getTotalParticles() >= 0 &&
                        system->getTotalParticles() <= engine::ParticleSystem::kMaxParticles,
                    "a particle count outside the emitter's bounds");
            environment.stage()->addChild(system.get());
            environment.driver().runFrames(4);
            require(system->getParticleCount() <= system->getTotalParticles(), "more particles than room");
            system->removeFromParent();
        }
    }
    fuzzing::endInput();
    return 0;
}
