// Analytics events.
#include "game/bridge/UMClickAgent.h"

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/bridge/JniCaller.h"
#include "game/data/SXmlManage.h"

namespace {
// Turns analytics calls into static Java calls through JniCaller, each with a signature that
// spells out its argument types. A missing Java method is ignored, except that the onEvent
// overloads with a label log it. Once-only events go through sendOnce, which guards them with a
// flag in the key-value store.
const char* const kClickAgent = "org/gamebase/lib/ClickAgent";
const char* const kOneText = "(Ljava/lang/String;)V";

// Sends the event unless the flag under `key` is set. The key alone decides: two different events
// given the same key count as one, and only the first is sent.
void sendOnce(const std::string& id, const std::string& label, const std::string& key) {
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    if (store.getBoolForKey(key, false)) return;
    UMClickAgent::onEvent(id, label + SXmlManage::wordText("renshu"));
    // Set even when the Java side lacked the method: the event is not tried again.
    store.setBoolForKey(key, true);
}
}  // namespace

void UMClickAgent::UMstartLevel(const std::string& level) {
    JniCaller::callVoid(kClickAgent, "UMstartLevel", kOneText, {level});
}

void UMClickAgent::UMfailLevel(const std::string& level) {
    JniCaller::callVoid(kClickAgent, "UMfailLevel", kOneText, {level});
}

void UMClickAgent::UMfinishLevel(const std::string& level) {
    JniCaller::callVoid(kClickAgent, "UMfinishLevel", kOneText, {level});
}

void UMClickAgent::UMbuy(const std::string& item, int count, double price) {
    JniCaller::callVoid(kClickAgent, "UMbuy", "(Ljava/lang/String;ID)V", {item, count, price});
}

void UMClickAgent::UMuse(const std::string& item, int count, double price) {
    JniCaller::callVoid(kClickAgent, "UMuse", "(Ljava/lang/String;ID)V", {item, count, price});
}

void UMClickAgent::UMbonus(double amount, int source) {
    JniCaller::callVoid(kClickAgent, "UMbonus", "(DI)V", {amount, source});
}

void UMClickAgent::UMbonus(const std::string& item, int count, double price, int source) {
    // Both UMbonus overloads call the same Java name; the signature selects which Java method
    // answers.
    JniCaller::callVoid(kClickAgent, "UMbonus", "(Ljava/lang/String;IDI)V", {item, count, price, source});
}

void UMClickAgent::onEvent(const std::string& id) {
    JniCaller::callVoid(kClickAgent, "clickAgentOnEvent", kOneText, {id});
}

void UMClickAgent::onEvent(const std::string& id, const std::string& label) {
    if (!JniCaller::callVoid(kClickAgent, "clickAgentOnEvent", "(Ljava/lang/String;Ljava/lang/String;)V",
                             {id, label})) {
        engine::log("error to UMClickAgent::onEvent");
    }
}

void UMClickAgent::onEvent(const std::string& id, const std::string& label, int count) {
    if (!JniCaller::callVoid(kClickAgent, "clickAgentOnEvent", "(Ljava/lang/String;Ljava/lang/String;I)V",
                             {id, label, count})) {
        engine::log("error to UMClickAgent::onEvent");
    }
}

std::string UMClickAgent::getConfigParams(const std::string& key) {
    // The default covers only a failed lookup; a null Java string comes back as empty text, not as
    // "1".
    return JniCaller::callString(kClickAgent, "getConfigParams", "(Ljava/lang/String;)Ljava/lang/String;", {key})
        .value_or("1");
}

void UMClickAgent::OnFirstEvent(const std::string& id, const std::string& textKey) {
    // The id is part of the flag key, so several events can share a text: "pay" with "first" is
    // remembered under "payfirst".
    sendOnce(id, SXmlManage::wordText(textKey), id + textKey);
}

void UMClickAgent::OnFirstEvent(const std::string& id, const std::string& label, const std::string& key) {
    sendOnce(id, label, key);
}

// Despite the likeness to onEvent, this is a once-only event.
void UMClickAgent::UMOnEvent(const std::string& id, const std::string& textKey) { OnFirstEvent(id, textKey); }
