#!/usr/bin/env python3
"""Kills the runner at seeded random moments while it saves, and checks what it leaves behind.

Each round plays save_heavy.scn on one writable folder (now and then emptied, so that first
saves into empty slots are killed too), kills the runner with SIGKILL at a random moment of
the run, and checks that
  - every save file is the old image or a new complete one: 7068-byte records, a 2200-byte
    settings record, thumbnails and photo that decode as PNG (none empty);
  - no slot is marked used in the settings without its record;
  - the next start removes the temporaries the kill left, and that start loads each used slot
    and continues the quick save into the scene their records name.
Only the standard library is used. Exit status 0 when every check held.
"""
import argparse
import json
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RECORD_SIZE, SETTINGS_SIZE, SLOTS = 7068, 2200, 20
RUN_TIMEOUT = 120


def kind_of(name):
    """The kind of one of the game's own files, or None."""
    if name in ("LumenQuick.dat", "LumenTurn.dat"):
        return "quick save" if name == "LumenQuick.dat" else "carry-over"
    if name == "GameLumenFile.dat":
        return "settings"
    if name.startswith("GameLumen") and name.endswith(".dat") and name[9:-4].isdigit():
        return "slot record"
    if name.startswith("GameData") and name.endswith(".png") and name[8:-4].isdigit():
        return "thumbnail"
    if name == "GameScreen.png":
        return "photo"
    return None


def is_temporary(name):
    base, sep, pid = name.rpartition(".tmp-")
    return bool(sep) and pid.isdigit() and kind_of(base) is not None


def png_problem(data):
    """Why `data` is not a whole PNG picture ("" when it is)."""
    if not data:
        return "empty"
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return "no PNG signature"
    pos, idat, header, ended = 8, b"", None, False
    while pos + 12 <= len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        ctype = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length or pos + 12 + length > len(data):
            return "chunk %r cut short" % ctype
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(ctype + body) & 0xFFFFFFFF != crc:
            return "chunk %r fails its CRC" % ctype
        if ctype == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif ctype == b"IDAT":
            idat += body
        elif ctype == b"IEND":
            ended = True
            break
        pos += 12 + length
    if header is None or not ended:
        return "no header or no end"
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour)
    if channels is None:
        return "unknown colour type %d" % colour
    try:
        pixels = zlib.decompress(idat)
    except zlib.error as e:
        return "pixels do not inflate: %s" % e
    if interlace == 0 and len(pixels) != height * (1 + (width * channels * depth + 7) // 8):
        return "%d bytes of pixels for %dx%d" % (len(pixels), width, height)
    return ""


def file_problem(name, data):
    kind = kind_of(name)
    if kind in ("thumbnail", "photo"):
        return png_problem(data)
    want = SETTINGS_SIZE if kind == "settings" else RECORD_SIZE
    return "" if len(data) == want else "%d bytes, not %d" % (len(data), want)


def snapshot(folder):
    """The game's own files and the temporaries in the folder."""
    files, temporaries = {}, []
    if os.path.isdir(folder):
        for name in sorted(os.listdir(folder)):
            if kind_of(name):
                with open(os.path.join(folder, name), "rb") as f:
                    files[name] = f.read()
            elif is_temporary(name):
                temporaries.append(name)
    return files, temporaries


def used_slots(files):
    settings = files.get("GameLumenFile.dat")
    if not settings or len(settings) != SETTINGS_SIZE:
        return []
    used = struct.unpack("<%dI" % SLOTS, settings[:4 * SLOTS])
    return [s + 1 for s in range(SLOTS) if used[s]]


def chapter_of(record):
    return struct.unpack("<i", record[:4])[0]


def expected_route(chapter, quick):
    """The scene class and chapter that loading a record of `chapter` opens."""
    if chapter == -2 or (quick and chapter in (-100, -101)):
        return "HomeScene", chapter
    if chapter == -3:
        return "ClassScene", chapter
    if chapter == -4:
        return "MapScene", chapter
    if chapter in (-10, -11, -12):
        return "EndScene", chapter
    return "MainScene", 199 if chapter < 0 else chapter


class Harness:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.work = args.work or tempfile.mkdtemp(prefix="lumen-crash-")
        self.folder = os.path.join(self.work, "data")
        self.problems = []
        self.outcomes = {}  # (kind, outcome) -> count
        self.counts = {"kills": 0, "finished before the kill": 0, "fresh folders": 0,
                       "kills that left temporaries": 0, "temporaries left": 0,
                       "slots loaded": 0, "quick saves continued": 0}

    def command(self, scenario, seed):
        return [self.args.runner, "--headless", "--scenario", os.path.join(HERE, scenario),
                "--writable", self.folder, "--resources", os.path.join(HERE, "save_heavy"),
                "--seed", str(seed)]

    def run(self, scenario, seed=1):
        p = subprocess.run(self.command(scenario, seed), stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=RUN_TIMEOUT)
        return p.returncode, p.stdout.decode("utf-8", "replace")

    def problem(self, round_no, text):
        self.problems.append("round %d: %s" % (round_no, text))

    def time_full_run(self):
        shutil.rmtree(self.folder, ignore_errors=True)
        start = time.monotonic()
        rc, out = self.run("save_heavy.scn")
        took = time.monotonic() - start
        if rc != 0:
            sys.exit("crash test: save_heavy.scn fails without a kill:\n" + out[-3000:])
        files, _ = snapshot(self.folder)
        if used_slots(files) != [1, 2] or "LumenQuick.dat" not in files:
            sys.exit("crash test: save_heavy.scn did not save both slots and the quick save")
        return took

    def kill_round(self, round_no, window):
        if round_no % 4 == 0:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.counts["fresh folders"] += 1
        before, _ = snapshot(self.folder)
        delay = self.rng.uniform(0, window)
        p = subprocess.Popen(self.command("save_heavy.scn", self.rng.randrange(1 << 32)),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            rc = p.wait(timeout=delay)
            self.counts["finished before the kill"] += 1
            if rc != 0:
                self.problem(round_no, "save_heavy.scn exited %d without a kill" % rc)
        except subprocess.TimeoutExpired:
            p.send_signal(signal.SIGKILL)
            p.wait()
            self.counts["kills"] += 1
        after, temporaries = snapshot(self.folder)
        self.check_files(round_no, before, after)
        if temporaries:
            self.counts["kills that left temporaries"] += 1
            self.counts["temporaries left"] += len(temporaries)
        self.check_next_start(round_no, after)

    def check_files(self, round_no, before, after):
        for name in sorted(set(before) | set(after)):
            kind = kind_of(name)
            if name not in after:
                outcome = "gone"
                self.problem(round_no, "%s was there before the run and is gone" % name)
            elif before.get(name) == after[name]:
                outcome = "old"
            else:
                outcome = "new" if name in before else "created"
                why = file_problem(name, after[name])
                if why:
                    outcome = "torn"
                    self.problem(round_no, "%s is neither the old nor a whole new file: %s" % (name, why))
            self.outcomes[(kind, outcome)] = self.outcomes.get((kind, outcome), 0) + 1
        for slot in used_slots(after):
            if "GameLumen%d.dat" % slot not in after:
                self.problem(round_no, "slot %d is marked used but has no record" % slot)

    def check_next_start(self, round_no, files):
        """The next start sweeps the temporaries, loads each used slot and the quick save."""
        # A used slot without its record is a fault found already; there is nothing to compare.
        loads = [(s, "load_slot%d.scn" % s, files["GameLumen%d.dat" % s]) for s in used_slots(files)
                 if s in (1, 2) and "GameLumen%d.dat" % s in files]
        if "LumenQuick.dat" in files:
            loads.append((0, "continue_quick.scn", files["LumenQuick.dat"]))
        if not loads:
            loads.append((None, "start.scn", None))
        for slot, scenario, record in loads:
            dump = os.path.join(self.folder, "loaded.json")
            if os.path.exists(dump):
                os.remove(dump)
            rc, out = self.run(scenario)
            _, left = snapshot(self.folder)
            if left:
                self.problem(round_no, "temporaries after the next start: %s" % ", ".join(left))
            if rc != 0 and slot is None:
                self.problem(round_no, "the game does not start (%d):\n%s" % (rc, out[-2000:]))
            if slot is None:
                continue
            if rc != 0 or not os.path.exists(dump):
                self.problem(round_no, "%s failed (%d):\n%s" % (scenario, rc, out[-2000:]))
                continue
            with open(dump, encoding="utf-8", errors="replace") as f:
                state = json.load(f)
            scene, chapter = expected_route(chapter_of(record), quick=slot == 0)
            got = (state.get("scene"), state.get("record", {}).get("chapter"))
            # Home on a record that has not been home yet opens the tutorial first.
            if scene == "HomeScene" and record[260] == 0 and got[0] == "TeachScene":
                got = (scene, got[1])
            if got != (scene, chapter):
                self.problem(round_no, "%s opened %s, chapter %s; the record names %s, chapter %s"
                             % (scenario, got[0], got[1], scene, chapter))
            self.counts["quick saves continued" if slot == 0 else "slots loaded"] += 1

    def report(self, window):
        print("crash test: seed %d, kills within %.2f s of the start (a whole run's time)"
              % (self.args.seed, window))
        for name, n in self.counts.items():
            print("  %-28s %d" % (name, n))
        print("  outcomes per file kind:")
        for kind in sorted({k for k, _ in self.outcomes}):
            parts = ["%s %d" % (o, self.outcomes[(kind, o)]) for o in ("old", "new", "created", "torn", "gone")
                     if (kind, o) in self.outcomes]
            print("    %-12s %s" % (kind, ", ".join(parts)))
        for p in self.problems:
            print("FAULT " + p)
        print("crash test %s: %d faults" % ("passed" if not self.problems else "FAILED", len(self.problems)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runner", required=True, help="the lumen runner to kill")
    parser.add_argument("--kills", type=int, default=100, help="runs to kill (default 100)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the kill moments")
    parser.add_argument("--work", help="folder for the runs (default: a new temporary one)")
    args = parser.parse_args()
    if not os.access(args.runner, os.X_OK):
        sys.exit("crash test: no runner at %s" % args.runner)
    h = Harness(args)
    os.makedirs(h.work, exist_ok=True)
    window = h.time_full_run()
    round_no = 0
    # A run that ends before its moment is not a kill; a few such are fine, most are not.
    while h.counts["kills"] < args.kills and round_no < 2 * args.kills:
        h.kill_round(round_no, window)
        round_no += 1
    if h.counts["kills"] < args.kills:
        h.problems.append("only %d of %d runs could be killed" % (h.counts["kills"], args.kills))
    h.report(window)
    if not args.work:
        shutil.rmtree(h.work, ignore_errors=True)
    return 1 if h.problems else 0


if __name__ == "__main__":
    sys.exit(main())
