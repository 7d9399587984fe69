#!/usr/bin/env python3
"""Plays switch_page_slow.scn headless against a switch page served from 127.0.0.1.

The page's first bytes come at once, the rest only once the runner's trace shows the line the
scenario logs for it, so the scenario can see the game running frames while the download waits.
Stops by itself: the runner has a time limit and the whole script a watchdog.
"""
import argparse
import http.server
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import threading
import time

HEAD = b"Banner=baidu;Chaping=wanpu;"
REST = b"AD=3;Wechat=1;Moregames=0;JFQ=YM,WP;"
RELEASE = "packageName: release-page"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runner", required=True)
    ap.add_argument("--scenario", required=True)
    ap.add_argument("--work", required=True)
    args = ap.parse_args()

    # Whatever happens below, the process ends.
    signal.signal(signal.SIGALRM, lambda *_: os._exit(3))
    signal.alarm(100)

    work = pathlib.Path(args.work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    trace = work / "trace.txt"
    released = threading.Event()
    requests = []

    def watch_trace():
        while not released.is_set():
            if trace.exists() and RELEASE in trace.read_text(errors="replace"):
                released.set()
            time.sleep(0.01)

    class Page(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            requests.append(self.path)
            if self.path != "/page":
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Length", str(len(HEAD) + len(REST)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(HEAD)
            self.wfile.flush()
            if released.wait(60):
                self.wfile.write(REST)

        def log_message(self, *_):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Page)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    threading.Thread(target=watch_trace, daemon=True).start()
    url = "http://127.0.0.1:%d/page" % server.server_address[1]

    scenario = work / "switch_page_slow.scn"
    scenario.write_text(pathlib.Path(args.scenario).read_text().replace("__PAGE__", url))
    cmd = [args.runner, "--headless", "--scenario", str(scenario), "--writable", str(work / "data"),
           "--trace", str(trace), "--switch-page", url, "--seed", "1"]
    try:
        run = subprocess.run(cmd, timeout=80)
    except subprocess.TimeoutExpired:
        print("the runner did not finish in time")
        return 1
    finally:
        released.set()
        server.shutdown()

    failures = []
    if run.returncode != 0:
        failures.append("the scenario failed (exit %d)" % run.returncode)
    if requests != ["/page"]:
        failures.append("the page was asked for %r, not once" % requests)
    lines = trace.read_text(errors="replace").splitlines() if trace.exists() else []
    if "host ReceiveBackData" not in lines:
        failures.append("the trace lacks the host's request")
    if "log host: SetBackData(22101100)" not in lines:
        failures.append("the trace lacks the digest sent to the host")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
