// Another class whose static initialiser throws, for the lookup through a class loader.
package mergemeadow.jvmtest;

public final class JniBrokenLoaded {
    static {
        if (JniBrokenLoaded.class != null) throw new IllegalStateException("broken on purpose");
    }

    private JniBrokenLoaded() {}

    public static void anything() {}
}
