// The Java face of libmerge-meadow.so: the natives an activity calls to run the game.
package org.gamebase.lib;

/**
 * The game, as the activity drives it.
 *
 * <p>The activity's game thread (on Android, the GLSurfaceView's renderer thread) calls {@link
 * #nativeStart}, then {@link #nativeStep} once a frame, and {@link #nativeShutdown} at the end;
 * these three run the game, one call at a time (a call waits until one running on another thread
 * has ended). Every other native may be called from any thread (the UI thread, for touches and
 * keys): what it asks is carried out on the game thread at the start of its next step. The game
 * calls the activity's static Java methods on the game thread only, from inside these calls; a
 * start, step or shutdown called back from inside them is ignored (with a log line) instead of
 * running the game inside itself.
 */
public final class GameNative {
    /** {@link #nativeStart}'s seed that asks for one taken from the clock. */
    public static final long SEED_FROM_CLOCK = -1;

    /** {@link #nativeTouch}'s actions, as android.view.MotionEvent numbers them. */
    public static final int TOUCH_DOWN = 0;
    public static final int TOUCH_UP = 1;
    public static final int TOUCH_MOVE = 2;
    public static final int TOUCH_CANCEL = 3;

    /** The back key's code, as android.view.KeyEvent numbers it. */
    public static final int KEY_BACK = 4;

    static {
        System.loadLibrary("merge-meadow");
    }

    private GameNative() {}

    /**
     * Starts the game: the title shows after the first frames. False when it does not start (the
     * reason goes to the library's log), or when it is already running.
     *
     * @param assetDir the folder holding the game's content ("xml/", "ui", "animation/", ...)
     * @param writableDir the folder for the game's store and the share picture; made if missing
     * @param frameWidth the view's width in pixels
     * @param frameHeight the view's height in pixels
     * @param seed the seed of the game's random generator, 0 to 4294967295, so a run replays
     *     exactly; or {@link #SEED_FROM_CLOCK}
     * @param clock null for the device's clock; or a local date and time such as "2026-12-31
     *     23:59:50" (optionally followed by "Z" or "+08:00") at which the game's calendar starts,
     *     moving on with game time only
     */
    public static native boolean nativeStart(
            String assetDir, String writableDir, int frameWidth, int frameHeight, long seed, String clock);

    /**
     * Carries out what the other threads asked, then runs one frame of that many seconds (at most
     * 1/20 s); none while the game is in the background, and none for 0 seconds, which only
     * carries out what was asked.
     */
    public static native void nativeStep(double seconds);

    /**
     * A touch: an action of {@link #TOUCH_DOWN}, {@link #TOUCH_MOVE}, {@link #TOUCH_UP} or {@link
     * #TOUCH_CANCEL} (MotionEvent.getActionMasked()) at a point in the view's pixels from its top
     * left. The game follows one finger.
     */
    public static native void nativeTouch(int action, float x, float y);

    /**
     * A key going down or up, by its android.view.KeyEvent code: back (and Escape), menu, the
     * D-pad's arrows, Enter and Space reach the game; other keys are ignored.
     */
    public static native void nativeKey(int keyCode, boolean pressed);

    /**
     * The activity pauses: the game stops its frames and its music. Let the game thread step once
     * more (a step of 0 seconds is enough) before it stops stepping, so the pause is carried out.
     */
    public static native void nativeEnterBackground();

    /** The activity resumes: the game catches up with the time it was away and plays on. */
    public static native void nativeEnterForeground();

    /** Ends the game and lets go of everything it holds; {@link #nativeStart} may start it again. */
    public static native void nativeShutdown();

    /**
     * For host tests: the front-most shown node of that name as lines of key=value, as
     * java.util.Properties reads them: its centre "x" and "y" in the view's pixels, "text" for
     * labels and text widgets, "selected" for check boxes. Null when no such node shows. Game
     * thread.
     */
    public static native String nativeDescribeNode(String name);
}
