// The test host's distribution channel: its name, exit dialog and portal, recorded; and the game's
// native sound switch.
package org.pay;

import mergemeadow.jvmtest.CallLog;

public final class SDKPay {
    private static final String PATH = "org/pay/SDKPay";

    public static String channelName = "dianxin";
    /** Run inside sdkBBS, for a portal that calls back into the game. */
    public static Runnable onPortal = null;

    private SDKPay() {}

    public static String getChannelName() {
        CallLog.record(PATH, "getChannelName");
        return channelName;
    }

    public static void sdkExit() {
        CallLog.record(PATH, "sdkExit");
    }

    public static void sdkBBS() {
        CallLog.record(PATH, "sdkBBS");
        if (onPortal != null) onPortal.run();
    }

    /** Switches the game's sound on (non-zero) or off; may be called from any thread. */
    public static native void nativeSetMusic(int on);
}
