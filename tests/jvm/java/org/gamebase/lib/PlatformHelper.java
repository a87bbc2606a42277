// The test host's application data: set values, every call recorded.
package org.gamebase.lib;

import mergemeadow.jvmtest.CallLog;

public final class PlatformHelper {
    private static final String PATH = "org/gamebase/lib/PlatformHelper";

    public static int versionCode = 12;
    public static String versionName = "2.5.0";
    public static String applicationName = "Merge Meadow";

    private PlatformHelper() {}

    public static int getVersionCode() {
        CallLog.record(PATH, "getVersionCode");
        return versionCode;
    }

    public static String getVersionName() {
        CallLog.record(PATH, "getVersionName");
        return versionName;
    }

    public static String getApplicationName() {
        CallLog.record(PATH, "getApplicationName");
        return applicationName;
    }
}
