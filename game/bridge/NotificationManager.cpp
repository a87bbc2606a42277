// Local notifications.
#include "game/bridge/NotificationManager.h"

#include "game/bridge/SPlatformMethod.h"

// Passes reminders on to java_push and java_removePush through one shared object, created on first
// use.
NotificationManager* NotificationManager::getInstance() {
    static NotificationManager* instance = new NotificationManager();
    return instance;
}

void NotificationManager::notification(const std::string& text, int seconds, int id) { java_push(text, seconds, id); }

void NotificationManager::removeNotification() { java_removePush(); }
