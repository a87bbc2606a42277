// Local notifications (the "energy is full" reminder) through the Java side.
#pragma once

#include <string>

#include "engine/base/Ref.h"

class NotificationManager : public engine::Ref {
public:
    static NotificationManager* getInstance();
    void notification(const std::string& text, int seconds, int id);
    void removeNotification();

private:
    NotificationManager() = default;
};
