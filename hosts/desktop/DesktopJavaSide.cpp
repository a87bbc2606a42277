// The desktop's stand-ins for the Java side.
#include "hosts/desktop/DesktopJavaSide.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/jni/JavaBridge.h"
#include "engine/jni/JavaStandIns.h"

#ifndef MM_VERSION
#define MM_VERSION "1.0"
#endif

namespace host {

namespace {
// Opens a file with the desktop's default program, detached; the path goes as one argument, never
// through a shell.
void openWithDesktop(const std::string& path) {
    // Without an X11 or Wayland display there is nowhere to show the file, so no process is
    // started.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return;
    const pid_t child = fork();
    if (child == 0) {
        // The second fork orphans the process that runs the opener, so the system reaps it and the
        // game neither waits for the viewer nor collects a zombie.
        if (fork() == 0) {
            execlp("xdg-open", "xdg-open", path.c_str(), static_cast<char*>(nullptr));
            // Reached when execlp fails. _exit skips the exit handlers and stdio buffers copied
            // from the game.
            _exit(127);
        }
        _exit(0);
    }
    // Returns quickly, because the first child exits right after its own fork.
    if (child > 0) waitpid(child, nullptr, 0);
}

std::string text(const engine::JavaArg& arg) {
    const std::string* s = std::get_if<std::string>(&arg);
    return s ? *s : std::string();
}
}  // namespace

void installDesktopJavaSide(DesktopJavaSide& side) {
    using engine::JavaResult;
    engine::JavaStandIns& java = engine::JavaBridge::getInstance().useStandIns();
    java.define("org/gamebase/lib/PlatformHelper", "getApplicationName", "()Ljava/lang/String;",
                JavaResult::ofString("Merge Meadow"));
    java.define("org/gamebase/lib/PlatformHelper", "getVersionName", "()Ljava/lang/String;",
                JavaResult::ofString(MM_VERSION));
    java.define("org/pay/SDKPay", "sdkExit", "()V", [&side](const std::vector<engine::JavaArg>&) {
        side.quitRequested = true;
        return JavaResult::none();
    });
    java.define("org/share/ShareSDK", "sendReq", "(Ljava/lang/String;)V",
                [&side](const std::vector<engine::JavaArg>& args) {
                    const std::string path = args.empty() ? std::string() : text(args[0]);
                    engine::log("share: the picture to share is %s", path.c_str());
                    // The path is logged either way; opening it is opt-in.
                    if (side.openSharedPictures && !path.empty()) openWithDesktop(path);
                    return JavaResult::none();
                });
    java.define("org/tools/NotificationMessage", "pushMessage", "(Ljava/lang/String;II)V",
                [](const std::vector<engine::JavaArg>& args) {
                    if (args.size() == 3) {
                        engine::log("notification %d in %d s: %s", std::get<int>(args[2]), std::get<int>(args[1]),
                                    text(args[0]).c_str());
                    }
                    return JavaResult::none();
                });
    java.define("org/tools/NotificationMessage", "removeNotification", "()V", [](const std::vector<engine::JavaArg>&) {
        engine::log("notification cancelled");
        return JavaResult::none();
    });
}

}  // namespace host
