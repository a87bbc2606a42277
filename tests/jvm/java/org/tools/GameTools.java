// The test host's feedback screen: recorded, then it fails as a broken Java side would.
package org.tools;

import mergemeadow.jvmtest.CallLog;

public final class GameTools {
    private GameTools() {}

    public static void usefeedback() {
        CallLog.record("org/tools/GameTools", "usefeedback");
        throw new UnsupportedOperationException("the test host has no feedback screen");
    }
}
