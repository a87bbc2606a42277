// Static wrappers of the Java side's platform services: application data, the channel's exit
// dialog and portal, feedback, sharing and local notifications.
#pragma once

#include <functional>
#include <string>

class SPlatformMethod {
public:
    static std::string getChannelName();
    static std::string getVersionCode();
    static std::string getVersionName();
    static std::string getApplicationName();
    static void sdkExit();
    static void sdkBBS();
    static void feedback();
    static void sendReq(const std::string& path);

    // Whether an advertisement banner is shown at the bottom of the screen.
    static bool isbanner;
    // Sets the flag and tells every screen that registered for the banner.
    static void setBanner(bool shown);
    // A screen that makes room for the banner registers once under its name; the bridge knows no
    // screen itself.
    static void setBannerListener(const std::string& screen, std::function<void(bool)> listener);
    // Advertisement hooks: the places where a platform integration would act.
    static void freshAd(int kind);
    static void closeBanner();
    static void showRecommend(int kind);
};

void java_push(const std::string& text, int seconds, int id);
void java_removePush();
