package kbx.lumenCH;

/** Runs the game headless inside this VM, the way the desktop runner does, for tests. */
public final class LumenHarness {
    private LumenHarness() {}

    /** Engine set-up and the game's launch; false when it cannot run (the log says why). */
    public static native boolean start(String resourcesDir, String writableDir);
    /** Tears the game and the engine down again. */
    public static native void stop();
    /** Runs up to n frames of 1/60 s, fewer once the game has asked to quit; returns how many ran. */
    public static native int frames(int n);
    public static native boolean ended();
    /** The game state as one JSON object. */
    public static native String stateJson();
    /** Class name of the scene manager's current layer, "" when there is none. */
    public static native String layerClass();
    /** Whether a file of that name is in the writable folder. */
    public static native boolean fileExists(String name);
    public static native String lastMessageBox();
    public static native String lastMessageBoxTitle();
    public static native boolean logContains(String text);
    /** An outbound call put straight into the game's host bridge. */
    public static native void send(String method, String signature, int intArg, String textArg);
    /** The Java string the bridge makes of these UTF-8 bytes. */
    public static native String javaStringOf(byte[] utf8);
}
