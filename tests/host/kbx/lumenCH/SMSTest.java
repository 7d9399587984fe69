package kbx.lumenCH;

import java.util.ArrayList;
import java.util.List;

/**
 * Stand-in for the phone host class: the natives the game exports, and the outbound methods
 * the game calls, which only write down what they were asked. OpenAndroidMore is left out on
 * purpose: the game must cope with a host that lacks a method.
 */
public final class SMSTest {
    /** Every outbound call as "name(arg)", in order. */
    public static final List<String> calls = new ArrayList<>();
    /** When set, each outbound method throws after writing its call down. */
    public static boolean failAfterRecording = false;

    private SMSTest() {}

    public static native void setPackageName(String name);
    public static native void SetSaveBuy(int pack);
    public static native void SetSaveWall(int wall, int gold);
    public static native void ReceiveBackData();
    public static native void CloseAndroidMore();
    public static native void exitApp();

    public static void buyshop(int pack) { record("buyshop(" + pack + ")"); }
    public static void buyguan() { record("buyguan()"); }
    public static void ShowAd(int provider) { record("ShowAd(" + provider + ")"); }
    public static void ShowBanner(int provider) { record("ShowBanner(" + provider + ")"); }
    public static void HideBanner(int provider) { record("HideBanner(" + provider + ")"); }
    public static void ShowWall(int wall) { record("ShowWall(" + wall + ")"); }
    public static void UmengClick(String event) { record("UmengClick(" + event + ")"); }
    public static void SetBackData(String text) { record("SetBackData(" + text + ")"); }

    private static void record(String call) {
        calls.add(call);
        if (failAfterRecording) throw new IllegalStateException("host failed on " + call);
    }
}
