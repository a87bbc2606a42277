// The test host's share service: records the picture it is given.
package org.share;

import mergemeadow.jvmtest.CallLog;

public final class ShareSDK {
    private ShareSDK() {}

    public static void sendReq(String picturePath) {
        CallLog.record("org/share/ShareSDK", "sendReq", picturePath);
    }
}
