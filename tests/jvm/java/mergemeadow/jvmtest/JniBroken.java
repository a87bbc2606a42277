// A class that cannot be used: its static initialiser throws.
package mergemeadow.jvmtest;

public final class JniBroken {
    static {
        if (JniBroken.class != null) throw new IllegalStateException("broken on purpose");
    }

    private JniBroken() {}

    public static void anything() {}
}
