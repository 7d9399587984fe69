import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

import kbx.lumenCH.LumenHarness;
import kbx.lumenCH.SMSTest;

/**
 * The host bridge on a real VM: the game runs headless in this process, the host class calls
 * in through its natives, and the game's outbound calls land in SMSTest.
 * Usage: HostBridgeTest RESOURCE_DIR. Exits non-zero when a check fails.
 */
public final class HostBridgeTest {
    private static final String TEXT_SIG = "(Ljava/lang/String;)V";
    private static final String QUICK_SAVE = "LumenQuick.dat";
    private static int failures = 0;

    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            System.err.println("usage: HostBridgeTest RESOURCE_DIR");
            System.exit(2);
        }
        System.loadLibrary("lumen_jni");
        Path writable = Files.createTempDirectory("lumen-jni-");
        try {
            run(args[0], writable);
        } catch (Throwable t) {
            t.printStackTrace();
            failures++;
        } finally {
            LumenHarness.stop();
            removeTree(writable);
        }
        System.out.println(failures == 0 ? "all checks passed" : failures + " check(s) failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    private static void run(String resources, Path writable) throws IOException {
        if (!check("the game starts headless", LumenHarness.start(resources, writable.toString()))) return;
        equal("frames past the logo run", 420, LumenHarness.frames(420));
        equal("the title follows the logo", "MenuScene", LumenHarness.layerClass());
        check("the logo's HideBanner(0) reached the host", SMSTest.calls.contains("HideBanner(0)"));

        wallCredit();
        purchase(writable);
        otherInbound();
        outboundCalls();
        textConversion();

        SMSTest.exitApp();
        check("exitApp ends the director", LumenHarness.ended());
        equal("no frame runs after exitApp", 0, LumenHarness.frames(10));
    }

    private static void wallCredit() {
        String state = LumenHarness.stateJson();
        equal("the record is on the first day", "15/4/9",
              (int) recordNumber(state, "year") + "/" + (int) recordNumber(state, "month") + "/"
                  + (int) recordNumber(state, "day"));
        check("no quick save on the title yet", !LumenHarness.fileExists(QUICK_SAVE));
        double gold = gold();

        SMSTest.SetSaveWall(301, 500);
        equal("wall credit message box", "获得500金币!", LumenHarness.lastMessageBox());
        equal("wall credit message box title", "积分墙提示", LumenHarness.lastMessageBoxTitle());
        equal("wall credit adds the gold", gold + 500, gold());
        check("wall credit writes the quick save", LumenHarness.fileExists(QUICK_SAVE));
        // Wall 301 ends at the layer's WPGetScore, which the title leaves alone.
        equal("the title is still the current layer", "MenuScene", LumenHarness.layerClass());
        equal("a frame still runs after the credit", 1, LumenHarness.frames(1));
    }

    private static void purchase(Path writable) throws IOException {
        double gold = gold();
        Files.delete(writable.resolve(QUICK_SAVE));
        SMSTest.SetSaveBuy(1);
        equal("pack 1 adds 800 gold", gold + 800, gold());
        check("the purchase writes the quick save", LumenHarness.fileExists(QUICK_SAVE));

        // On the first day a wall credit starts from the quick save, so this sum holds only if
        // the purchase's quick save carries the new gold.
        SMSTest.SetSaveWall(302, 100);
        equal("a wall credit on the first day builds on the quick save", gold + 900, gold());
        equal("any gold amount is shown", "获得100金币!", LumenHarness.lastMessageBox());
    }

    private static void otherInbound() {
        SMSTest.setPackageName("x");
        check("setPackageName is logged", LumenHarness.logContains("packageName: x"));
        SMSTest.setPackageName("kbx.lumenCH");
        check("a dotted package name is logged whole", LumenHarness.logContains("packageName: kbx.lumenCH"));

        int before = SMSTest.calls.size();
        SMSTest.ReceiveBackData();
        LumenHarness.frames(1);  // the answer is published between two frames
        List<String> after = SMSTest.calls.subList(before, SMSTest.calls.size());
        check("ReceiveBackData sends the switch text back as SetBackData: " + after,
              after.size() == 1 && after.get(0).startsWith("SetBackData("));

        SMSTest.CloseAndroidMore();
        equal("CloseAndroidMore leaves the title running", 1, LumenHarness.frames(1));
    }

    private static void outboundCalls() {
        Object[][] cases = {
            {"buyshop", "(I)V", 105, "", "buyshop(105)"},
            {"buyguan", "()V", 0, "", "buyguan()"},
            {"ShowAd", "(I)V", 2, "", "ShowAd(2)"},
            {"ShowBanner", "(I)V", 1, "", "ShowBanner(1)"},
            {"HideBanner", "(I)V", -1, "", "HideBanner(-1)"},
            {"ShowWall", "(I)V", 4, "", "ShowWall(4)"},
            {"UmengClick", TEXT_SIG, 0, "home_save", "UmengClick(home_save)"},
            {"UmengClick", TEXT_SIG, 0, "", "UmengClick()"},
            {"SetBackData", TEXT_SIG, 0, "主页 😀", "SetBackData(主页 😀)"},
            {"SetBackData", TEXT_SIG, 0, "a\u0000b", "SetBackData(a\u0000b)"},
            {"SetBackData", TEXT_SIG, 0, "\uD800x\uDC00", "SetBackData(\uFFFDx\uFFFD)"},
        };
        for (Object[] c : cases) {
            String want = (String) c[4];
            equal("outbound " + printable(want), List.of(want), sendAndCollect((String) c[0], (String) c[1], (int) c[2], (String) c[3]));
        }

        equal("a method the host lacks is skipped", List.of(), sendAndCollect("OpenAndroidMore", "()V", 0, ""));
        check("the skip is one debug line", LumenHarness.logContains("OpenAndroidMore()V is not in the host"));
        equal("asking again is still skipped", List.of(), sendAndCollect("OpenAndroidMore", "()V", 0, ""));
        equal("a known name with another signature is skipped", List.of(),
              sendAndCollect("ShowAd", TEXT_SIG, 0, "1"));

        SMSTest.failAfterRecording = true;
        List<String> thrown;
        try {
            thrown = sendAndCollect("ShowWall", "(I)V", 1, "");
        } finally {
            SMSTest.failAfterRecording = false;
        }
        equal("a host method that throws still ran", List.of("ShowWall(1)"), thrown);
        check("its exception is logged and dropped", LumenHarness.logContains("ShowWall(1) threw"));
        equal("the bridge works after a throw", List.of("ShowAd(3)"), sendAndCollect("ShowAd", "(I)V", 3, ""));
    }

    // Calls made through the bridge by one send; an exception that escapes it is a failure.
    private static List<String> sendAndCollect(String method, String sig, int intArg, String text) {
        int before = SMSTest.calls.size();
        try {
            LumenHarness.send(method, sig, intArg, text);
        } catch (Throwable t) {
            return List.of("escaped: " + t);
        }
        return List.copyOf(SMSTest.calls.subList(before, SMSTest.calls.size()));
    }

    private static void textConversion() {
        Object[][] cases = {
            {"empty", new byte[] {}, ""},
            {"ascii", bytes(0x61, 0x62, 0x63), "abc"},
            {"chinese", "获得".getBytes(StandardCharsets.UTF_8), "获得"},
            {"outside the basic plane", bytes(0xF0, 0x9F, 0x98, 0x80), "\uD83D\uDE00"},
            {"an inner NUL is kept", bytes(0x61, 0x00, 0x62), "a\u0000b"},
            {"lone continuation byte", bytes(0x80, 0x61), "\uFFFDa"},
            {"cut-short sequence", bytes(0xE8, 0x8E, 0x61), "\uFFFDa"},
            {"sequence cut by the end", bytes(0x61, 0xE8), "a\uFFFD"},
            {"overlong form", bytes(0xC0, 0xAF), "\uFFFD"},
            {"encoded surrogate", bytes(0xED, 0xA0, 0x80), "\uFFFD"},
            {"past U+10FFFF", bytes(0xF4, 0x90, 0x80, 0x80), "\uFFFD"},
            {"invalid lead byte", bytes(0xFF, 0x61), "\uFFFDa"},
        };
        for (Object[] c : cases)
            equal("text: " + c[0], c[2], LumenHarness.javaStringOf((byte[]) c[1]));
    }

    // Control characters and lone surrogates spelled out, so that a check line prints cleanly.
    private static String printable(String s) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            boolean pair = Character.isSurrogatePair(c, i + 1 < s.length() ? s.charAt(i + 1) : 0)
                || (i > 0 && Character.isSurrogatePair(s.charAt(i - 1), c));
            if (c < 0x20 || (Character.isSurrogate(c) && !pair)) out.append(String.format("\\u%04X", (int) c));
            else out.append(c);
        }
        return out.toString();
    }

    private static byte[] bytes(int... values) {
        byte[] out = new byte[values.length];
        for (int i = 0; i < values.length; i++) out[i] = (byte) values[i];
        return out;
    }

    private static double gold() { return recordNumber(LumenHarness.stateJson(), "gold"); }

    // A plain number field of the "record" object (its matrix comes before "gold").
    private static double recordNumber(String state, String field) {
        int record = state.indexOf("\"record\":{");
        int at = record < 0 ? -1 : state.indexOf("\"" + field + "\":", record);
        if (at < 0) throw new IllegalStateException("no record." + field + " in the state");
        int start = at + field.length() + 3, end = start;
        while (end < state.length() && "+-.0123456789eE".indexOf(state.charAt(end)) >= 0) end++;
        return Double.parseDouble(state.substring(start, end));
    }

    private static boolean check(String what, boolean ok) {
        System.out.println((ok ? "ok    " : "FAIL  ") + what);
        if (!ok) failures++;
        return ok;
    }

    private static void equal(String what, Object want, Object got) {
        boolean same = want instanceof Double && got instanceof Double
            ? Math.abs((Double) want - (Double) got) < 1e-3
            : want.equals(got);
        check(what + (same ? "" : ": want " + want + ", got " + got), same);
    }

    private static void removeTree(Path dir) throws IOException {
        if (!Files.exists(dir)) return;
        try (Stream<Path> paths = Files.walk(dir)) {
            for (Path p : (Iterable<Path>) paths.sorted(Comparator.reverseOrder())::iterator) Files.delete(p);
        }
    }
}
