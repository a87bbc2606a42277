// Static methods the JNI backend's own test calls: echoes, nulls, throws, and a look at its caller.
package mergemeadow.jvmtest;

public final class JniProbe {
    private static Thread lastCaller;

    private JniProbe() {}

    public static String echo(String text) {
        return text;
    }

    /** The text's length in UTF-16 units. */
    public static int units(String text) {
        return text.length();
    }

    public static int firstCodePoint(String text) {
        return text.isEmpty() ? -1 : text.codePointAt(0);
    }

    public static String nothing() {
        return null;
    }

    public static String join(String a, int n, double d, String b) {
        return a + "|" + n + "|" + d + "|" + b;
    }

    public static void fail(String why) {
        throw new IllegalArgumentException(why);
    }

    public static int failInt() {
        throw new IllegalStateException("no number");
    }

    public static String failText() {
        throw new UnsupportedOperationException("no text");
    }

    /** Remembers the calling thread and gives its name. */
    public static String callerName() {
        lastCaller = Thread.currentThread();
        return lastCaller.getName();
    }

    /** 1 while the thread of the last callerName() still runs. */
    public static int lastCallerAlive() {
        return lastCaller != null && lastCaller.isAlive() ? 1 : 0;
    }
}
