// Every call the game makes into the test host's Java classes, with the thread it came on.
package mergemeadow.jvmtest;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

public final class CallLog {
    /** One call: the class path as the game names it, the method, the arguments, the thread. */
    public static final class Call {
        public final String classPath;
        public final String method;
        public final List<Object> args;
        public final Thread thread;

        Call(String classPath, String method, Object[] args) {
            this.classPath = classPath;
            this.method = method;
            this.args = Arrays.asList(args);
            this.thread = Thread.currentThread();
        }

        @Override
        public String toString() {
            return classPath + "." + method + args + " on " + thread.getName();
        }
    }

    private static final List<Call> calls = new ArrayList<>();

    private CallLog() {}

    public static synchronized void record(String classPath, String method, Object... args) {
        calls.add(new Call(classPath, method, args));
    }

    public static synchronized List<Call> all() {
        return new ArrayList<>(calls);
    }

    public static synchronized List<Call> to(String classPath, String method) {
        List<Call> found = new ArrayList<>();
        for (Call call : calls) {
            if (call.classPath.equals(classPath) && call.method.equals(method)) found.add(call);
        }
        return found;
    }
}
