// The test host's local notifications: records what would be scheduled and cancelled.
package org.tools;

import mergemeadow.jvmtest.CallLog;

public final class NotificationMessage {
    private static final String PATH = "org/tools/NotificationMessage";

    private NotificationMessage() {}

    public static void pushMessage(String text, int seconds, int id) {
        CallLog.record(PATH, "pushMessage", text, seconds, id);
    }

    public static void removeNotification() {
        CallLog.record(PATH, "removeNotification");
    }
}
