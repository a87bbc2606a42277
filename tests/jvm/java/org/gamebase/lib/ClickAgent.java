// The test host's analytics and online settings: every event recorded; one setting throws, as a
// broken service would.
package org.gamebase.lib;

import java.util.HashMap;
import java.util.Map;
import mergemeadow.jvmtest.CallLog;

public final class ClickAgent {
    private static final String PATH = "org/gamebase/lib/ClickAgent";

    /** The online settings; a key that is not here reads as null. */
    public static final Map<String, String> settings = new HashMap<>();
    /** Asking for this setting throws. */
    public static String failingSetting = "chaodds";

    private ClickAgent() {}

    public static void UMstartLevel(String level) {
        CallLog.record(PATH, "UMstartLevel", level);
    }

    public static void UMfailLevel(String level) {
        CallLog.record(PATH, "UMfailLevel", level);
    }

    public static void UMfinishLevel(String level) {
        CallLog.record(PATH, "UMfinishLevel", level);
    }

    public static void UMbuy(String item, int count, double price) {
        CallLog.record(PATH, "UMbuy", item, count, price);
    }

    public static void UMuse(String item, int count, double price) {
        CallLog.record(PATH, "UMuse", item, count, price);
    }

    public static void UMbonus(double amount, int source) {
        CallLog.record(PATH, "UMbonus", amount, source);
    }

    public static void UMbonus(String item, int count, double price, int source) {
        CallLog.record(PATH, "UMbonus", item, count, price, source);
    }

    public static void clickAgentOnEvent(String id) {
        CallLog.record(PATH, "clickAgentOnEvent", id);
    }

    public static void clickAgentOnEvent(String id, String label) {
        CallLog.record(PATH, "clickAgentOnEvent", id, label);
    }

    public static void clickAgentOnEvent(String id, String label, int count) {
        CallLog.record(PATH, "clickAgentOnEvent", id, label, count);
    }

    public static String getConfigParams(String key) {
        CallLog.record(PATH, "getConfigParams", key);
        if (key.equals(failingSetting)) throw new IllegalStateException("no online setting " + key);
        return settings.get(key);
    }
}
