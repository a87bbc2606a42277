// Runs the game inside this JVM through libmerge-meadow.so, as an activity would, and checks what
// the game asked of the Java side: start-up data, online settings, notifications, analytics, the
// share picture, the sound switch from another thread, trips to the background and a restart.
//
// Usage: java -Xcheck:jni -Djava.library.path=LIBDIR mergemeadow.jvmtest.JvmGameTest ASSETS DATADIR
package mergemeadow.jvmtest;

import java.io.File;
import java.io.IOException;
import java.io.StringReader;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Objects;
import java.util.Properties;
import java.util.Random;
import java.util.function.BooleanSupplier;
import javax.xml.parsers.DocumentBuilderFactory;
import org.gamebase.lib.ClickAgent;
import org.gamebase.lib.GameNative;
import org.pay.SDKPay;
import org.w3c.dom.Element;
import org.w3c.dom.NodeList;

public final class JvmGameTest {
    private static final double FRAME = 1.0 / 60;
    private static final int WIDTH = 480;
    private static final int HEIGHT = 800;
    // The energy notification's id, as the game defines it.
    private static final int ENERGY_NOTIFICATION = 1001;
    private static final String CLICK_AGENT = "org/gamebase/lib/ClickAgent";
    private static final String NOTIFICATIONS = "org/tools/NotificationMessage";

    private final String assets;
    private final String data;
    private final Map<String, String> words = new HashMap<>();
    private final Thread gameThread = Thread.currentThread();
    private int failures = 0;

    private JvmGameTest(String assets, String data) throws Exception {
        this.assets = assets;
        this.data = data;
        NodeList records = DocumentBuilderFactory.newInstance().newDocumentBuilder()
                .parse(new File(assets, "xml/word.xml")).getElementsByTagName("RECORD");
        for (int i = 0; i < records.getLength(); ++i) {
            Element record = (Element) records.item(i);
            words.put(record.getAttribute("id"), record.getAttribute("word"));
        }
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 2) {
            System.err.println("usage: JvmGameTest ASSETS DATADIR");
            System.exit(2);
        }
        JvmGameTest test = new JvmGameTest(args[0], args[1]);
        test.run();
        if (test.failures > 0) {
            System.out.println("JvmGameTest: " + test.failures + " checks failed");
            System.exit(1);
        }
        System.out.println("JvmGameTest: every check passed");
    }

    private void run() throws Exception {
        ClickAgent.settings.put("ischoujiang", "0");
        ClickAgent.settings.put("fuhuoxianzhi", "1");

        check(!GameNative.nativeStart(assets, data, 0, HEIGHT, 7, null), "a start on a frame of no width is refused");
        check(!GameNative.nativeStart(assets, data, WIDTH, HEIGHT, 7, "tomorrow"),
                "a start at a clock of no time is refused");
        check(!GameNative.nativeStart(data + "/nothing-here", data, WIDTH, HEIGHT, 7, null),
                "a start without its asset folder is refused");
        check(CallLog.all().isEmpty(), "a refused start calls nothing in Java: " + CallLog.all());

        // 100 s into the year: a fresh profile's energy is still refilling.
        check(GameNative.nativeStart(assets, data, WIDTH, HEIGHT, 7, "2027-01-01T00:01:40Z"), "the game starts");
        check(!GameNative.nativeStart(assets, data, WIDTH, HEIGHT, 7, null), "a second start is refused");
        for (String method : new String[] {"getVersionCode", "getVersionName", "getApplicationName"}) {
            checkCount("org/gamebase/lib/PlatformHelper", method, 1);
        }
        checkCount("org/pay/SDKPay", "getChannelName", 1);

        check(stepUntilShown("kaishi1", 1200), "the title's endless button shows");
        steps(30);
        checkTitle();
        startEndlessGame();
        checkSoundSwitchFromAnotherThread();
        checkBackgroundAndForeground();
        playToTheEndAndShare();

        GameNative.nativeShutdown();
        GameNative.nativeStep(FRAME);
        check(GameNative.nativeDescribeNode("kaishi1") == null, "after the shutdown nothing shows");
        // An activity made again in the same process starts the game again.
        check(GameNative.nativeStart(assets, data, WIDTH, HEIGHT, 7, "2027-01-01T00:10:00Z"), "the game starts again");
        checkCount("org/pay/SDKPay", "getChannelName", 2);
        check(stepUntilShown("kaishi1", 1200), "the title shows again after the restart");
        GameNative.nativeShutdown();

        for (CallLog.Call call : CallLog.all()) {
            check(call.thread == gameThread, "the game calls Java on its own thread only: " + call);
        }
    }

    private void checkTitle() {
        List<CallLog.Call> settings = CallLog.to(CLICK_AGENT, "getConfigParams");
        check(settings.size() == 3, "three online settings are read: " + settings);
        for (String key : new String[] {"ischoujiang", "fuhuoxianzhi", "chaodds"}) {
            check(settings.stream().anyMatch(c -> c.args.equals(List.of(key))),
                    "the online setting " + key + " is read");
        }

        List<CallLog.Call> pushes = CallLog.to(NOTIFICATIONS, "pushMessage");
        check(pushes.size() == 1, "one energy notification at start: " + pushes);
        if (!pushes.isEmpty()) {
            List<Object> push = pushes.get(0).args;
            check(push.get(0).equals(word("tilijiaman")),
                    "the notification's text is the \"tilijiaman\" text: " + push);
            // 29 more points of 300 s each after the one that fills in 200 s, less the few seconds
            // the title took to load the profile.
            int seconds = (Integer) push.get(1);
            check(seconds <= 200 + 29 * 300 && seconds > 200 + 29 * 300 - 10,
                    "the notification comes when the energy is full: " + push);
            check(push.get(2).equals(ENERGY_NOTIFICATION), "the notification has the energy id: " + push);
        }
        checkEvent("gamestep3", word("jinru") + word("renshu"));

        tap("Button_fankui");
        checkCount("org/tools/GameTools", "usefeedback", 1);
        // The "dianxin" channel has a portal button. This portal calls back into the game from
        // inside the game's own frame, which must neither hang nor run the game inside itself.
        SDKPay.onPortal = () -> {
            GameNative.nativeStep(FRAME);
            GameNative.nativeShutdown();
        };
        tap("Button_gengduoyouxi");
        SDKPay.onPortal = null;
        checkCount("org/pay/SDKPay", "sdkBBS", 1);
        check(describe("kaishi1") != null, "the game runs on after the portal called back into it");
        pressKey(GameNative.KEY_BACK);
        checkCount("org/pay/SDKPay", "sdkExit", 1);
    }

    private void startEndlessGame() {
        tap("kaishi1");
        check(stepUntil(() -> !CallLog.to(CLICK_AGENT, "UMstartLevel").isEmpty(), 600), "the endless game starts");
        List<CallLog.Call> starts = CallLog.to(CLICK_AGENT, "UMstartLevel");
        check(starts.size() == 1 && starts.get(0).args.equals(List.of("guan0")),
                "the endless game is guan0: " + starts);
        check(stepUntilShown("AtlasLabel_tcnum", 600), "the endless score shows");
        steps(60);
        check("0".equals(describe("AtlasLabel_tcnum").getProperty("text")), "a new game's score is 0");
        // Touches come from another thread, as an activity's UI thread sends them.
        int[][] directions = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
        for (int i = 0; i < 12; ++i) swipe(directions[i % 4][0], directions[i % 4][1]);
        String score = describe("AtlasLabel_tcnum").getProperty("text");
        check(!"0".equals(score), "the swipes merged tiles and scored: " + score);
    }

    private void checkSoundSwitchFromAnotherThread() throws InterruptedException {
        Thread other = new Thread(() -> SDKPay.nativeSetMusic(0), "sound switch");
        other.start();
        other.join();
        GameNative.nativeStep(FRAME);
        pressKey(GameNative.KEY_BACK);
        check(stepUntilShown("CheckBox_yinyue", 120), "the back key opens the pause dialog");
        Properties box = describe("CheckBox_yinyue");
        check(box != null && "true".equals(box.getProperty("selected")),
                "the pause dialog shows the sound switched off from the other thread: " + box);
        checkEvent("gamestep3", word("dianjizanting") + word("renshu"));
        pressKey(GameNative.KEY_BACK);
        check(stepUntil(() -> describe("CheckBox_yinyue") == null, 120), "the back key closes the pause dialog");
    }

    private void checkBackgroundAndForeground() throws InterruptedException {
        int pushes = CallLog.to(NOTIFICATIONS, "pushMessage").size();
        String score = describe("AtlasLabel_tcnum").getProperty("text");
        onUiThread(GameNative::nativeEnterBackground);
        GameNative.nativeStep(0);
        // In the background no frame runs: a swipe is taken in but does not move the board.
        swipe(-1, 0);
        swipe(0, -1);
        check(score.equals(describe("AtlasLabel_tcnum").getProperty("text")), "the board rests in the background");
        onUiThread(GameNative::nativeEnterForeground);
        onUiThread(GameNative::nativeEnterForeground);
        steps(2);
        List<CallLog.Call> after = CallLog.to(NOTIFICATIONS, "pushMessage");
        check(after.size() == pushes + 1, "coming back counts the energy again, once: " + after);
        if (after.size() > pushes) {
            check(after.get(pushes).args.get(2).equals(ENERGY_NOTIFICATION), "under the same id: " + after);
        }
    }

    private void playToTheEndAndShare() throws InterruptedException {
        // Random swipes fill a 4 x 4 board soon enough.
        int[][] directions = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
        Random random = new Random(7);
        int moves = 0;
        while (describe("Button_xiaci") == null && moves < 1000) {
            int[] direction = directions[random.nextInt(4)];
            swipe(direction[0], direction[1]);
            ++moves;
        }
        check(describe("Button_xiaci") != null, "the board sticks and the revive offer shows");
        System.out.println("JvmGameTest: the board stuck after " + moves + " moves");
        tap("Button_xiaci");
        checkCount(CLICK_AGENT, "UMfailLevel", 1);
        check(!CallLog.to(CLICK_AGENT, "UMfailLevel").isEmpty()
                        && CallLog.to(CLICK_AGENT, "UMfailLevel").get(0).args.equals(List.of("guan0")),
                "the lost endless game is guan0");
        check(stepUntilShown("Button_fenxiang", 1200), "the result's buttons show");
        tap("Button_fenxiang");
        List<CallLog.Call> shares = CallLog.to("org/share/ShareSDK", "sendReq");
        check(shares.size() == 1, "the share button shares once: " + shares);
        if (!shares.isEmpty()) {
            File picture = new File((String) shares.get(0).args.get(0));
            check(picture.getParentFile().equals(new File(data)) && picture.getName().equals("image.jpg"),
                    "the shared picture is image.jpg in the writable folder: " + picture);
            check(picture.isFile() && picture.length() > 0, "the shared picture was written: " + picture);
        }
    }

    // Steps and input.

    private void steps(int frames) {
        for (int i = 0; i < frames; ++i) GameNative.nativeStep(FRAME);
    }

    private boolean stepUntil(BooleanSupplier condition, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition.getAsBoolean()) return true;
            GameNative.nativeStep(FRAME);
        }
        return condition.getAsBoolean();
    }

    private boolean stepUntilShown(String name, int maxFrames) {
        return stepUntil(() -> describe(name) != null, maxFrames);
    }

    private static void onUiThread(Runnable action) throws InterruptedException {
        Thread ui = new Thread(action, "ui");
        ui.start();
        ui.join();
    }

    private void touch(int action, float x, float y) {
        try {
            onUiThread(() -> GameNative.nativeTouch(action, x, y));
        } catch (InterruptedException e) {
            throw new IllegalStateException(e);
        }
        GameNative.nativeStep(FRAME);
    }

    private void tap(String name) {
        if (!stepUntilShown(name, 600)) {
            check(false, "the node " + name + " shows, to be tapped");
            return;
        }
        // A player taps once the dialog has dropped in or popped up.
        steps(30);
        Properties node = describe(name);
        float x = Float.parseFloat(node.getProperty("x"));
        float y = Float.parseFloat(node.getProperty("y"));
        touch(GameNative.TOUCH_DOWN, x, y);
        touch(GameNative.TOUCH_UP, x, y);
    }

    // A swipe of 150 pixels (200 design points) from the middle of the view, then time for the move.
    private void swipe(int dx, int dy) {
        float x = WIDTH / 2f, y = HEIGHT / 2f;
        touch(GameNative.TOUCH_DOWN, x, y);
        touch(GameNative.TOUCH_MOVE, x + dx * 75, y - dy * 75);
        touch(GameNative.TOUCH_UP, x + dx * 150, y - dy * 150);
        steps(20);
    }

    private void pressKey(int code) {
        GameNative.nativeKey(code, true);
        GameNative.nativeStep(FRAME);
        GameNative.nativeKey(code, false);
        GameNative.nativeStep(FRAME);
    }

    // Looking.

    private Properties describe(String name) {
        String text = GameNative.nativeDescribeNode(name);
        if (text == null) return null;
        Properties lines = new Properties();
        try {
            lines.load(new StringReader(text));
        } catch (IOException e) {
            throw new IllegalStateException(e);
        }
        return lines;
    }

    private String word(String key) {
        return Objects.requireNonNull(words.get(key), "no text " + key);
    }

    private void checkCount(String classPath, String method, int count) {
        List<CallLog.Call> calls = CallLog.to(classPath, method);
        check(calls.size() == count, classPath + "." + method + " is called " + count + " times: " + calls);
    }

    private void checkEvent(String id, String label) {
        check(CallLog.to(CLICK_AGENT, "clickAgentOnEvent").stream().anyMatch(c -> c.args.equals(List.of(id, label))),
                "the event " + id + " \"" + label + "\" is sent");
    }

    private void check(boolean ok, String what) {
        System.out.println((ok ? "ok: " : "FAILED: ") + what);
        if (!ok) ++failures;
    }
}
