// The application interface the game implements; the host calls it at launch and on pause.
#pragma once

#include <string>

namespace engine {

enum class TargetPlatform {
    Desktop,
    Phone,
    // An iPad-class tablet (the game lays its screens out for 768 x 1024 there).
    Tablet,
};

class Application {
public:
    Application();
    virtual ~Application();
    // The one application object of the process, or null.
    static Application* getInstance();

    // Start-up; false stops the host.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    TargetPlatform getTargetPlatform() const { return _platform; }
    void setTargetPlatform(TargetPlatform platform) { _platform = platform; }

    // The language the player reads, as a code of two or three letters ("en" unless the host says
    // otherwise); the game picks its texts by it.
    static const std::string& getLanguage();
    static void setLanguage(const std::string& code);

private:
    TargetPlatform _platform = TargetPlatform::Desktop;
};

}  // namespace engine
