// The Java side's platform services.
#include "game/bridge/SPlatformMethod.h"

#include <map>

#include "game/bridge/JniCaller.h"

// Forwards platform services to static Java methods through JniCaller and picks a fallback where
// an answer is expected: empty text for names, "1" for the version code. The banner is handled on
// the C++ side, with a flag and a map of listeners by screen name. The advertisement hooks do
// nothing.
bool SPlatformMethod::isbanner = false;

namespace {
const char* const kSdkPay = "org/pay/SDKPay";
const char* const kPlatformHelper = "org/gamebase/lib/PlatformHelper";
const char* const kStringResult = "()Ljava/lang/String;";

// A function static, so the map exists as soon as the first screen registers, whatever the order
// of static initialisation.
std::map<std::string, std::function<void(bool)>>& bannerListeners() {
    static std::map<std::string, std::function<void(bool)>> listeners;
    return listeners;
}
}  // namespace

std::string SPlatformMethod::getChannelName() {
    return JniCaller::callString(kSdkPay, "getChannelName", kStringResult).value_or("");
}

std::string SPlatformMethod::getVersionCode() {
    const auto code = JniCaller::callInt(kPlatformHelper, "getVersionCode", "()I");
    return code ? std::to_string(*code) : "1";
}

std::string SPlatformMethod::getVersionName() {
    return JniCaller::callString(kPlatformHelper, "getVersionName", kStringResult).value_or("");
}

std::string SPlatformMethod::getApplicationName() {
    return JniCaller::callString(kPlatformHelper, "getApplicationName", kStringResult).value_or("");
}

void SPlatformMethod::sdkExit() { JniCaller::callVoid(kSdkPay, "sdkExit", "()V"); }

void SPlatformMethod::sdkBBS() { JniCaller::callVoid(kSdkPay, "sdkBBS", "()V"); }

void SPlatformMethod::feedback() { JniCaller::callVoid("org/tools/GameTools", "usefeedback", "()V"); }

void SPlatformMethod::sendReq(const std::string& path) {
    JniCaller::callVoid("org/share/ShareSDK", "sendReq", "(Ljava/lang/String;)V", {path});
}

void SPlatformMethod::setBanner(bool shown) {
    // Set before the listeners run, so one that reads isbanner sees the new value. They are called
    // in order of screen name, not of registration.
    isbanner = shown;
    for (const auto& entry : bannerListeners()) entry.second(shown);
}

void SPlatformMethod::setBannerListener(const std::string& screen, std::function<void(bool)> listener) {
    // A second registration under the same name replaces the first, so a screen that is built
    // again is not told twice. The listener is not called here; it hears of the next setBanner.
    bannerListeners()[screen] = std::move(listener);
}

void SPlatformMethod::freshAd(int) {}

void SPlatformMethod::closeBanner() {}

void SPlatformMethod::showRecommend(int) {}

void java_push(const std::string& text, int seconds, int id) {
    JniCaller::callVoid("org/tools/NotificationMessage", "pushMessage", "(Ljava/lang/String;II)V", {text, seconds, id});
}

void java_removePush() { JniCaller::callVoid("org/tools/NotificationMessage", "removeNotification", "()V"); }
