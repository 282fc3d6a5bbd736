#!/usr/bin/python3
"""Runs the desktop flows: the built program used as a person uses it.

    /usr/bin/python3 tests/e2e/run.py [--build build/release] [--flow 1 --flow 5] [--keep]

Each flow runs, for each of its screen sizes, in a process of its own inside its own D-Bus
session (dbus-run-session) with its own virtual display (Xvfb), window manager (openbox) and a
fresh copy of the program's files; it is killed with everything it started when it outruns
its time. The screenshots of a flow that fails (expected or not) stay in
<build>/e2e-artifacts/<flow>/.

Needs Debian's own python3 (for python3-pyatspi), not another python3 earlier on PATH.
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from expected_failures import EXPECTED_TO_FAIL  # noqa: E402

FLOW_TIMEOUT = 60  # seconds, each flow, everything included
# Debian's python3, for which apt installs python3-pyatspi.
SYSTEM_PYTHON = "/usr/bin/python3"


class SetupError(Exception):
    """The virtual desktop could not be set up: no verdict on the program."""


def child(flow_name, build, artifacts, screen):
    """Runs one flow on one screen size in this process (already inside a D-Bus session of its
    own: the accessibility bus ends with the display it was started for)."""
    import flows
    from desktop import Desktop, FlowFailure

    log_file = open(os.path.join(artifacts, "log.txt"), "a")

    def log(text):
        line = f"[{time.strftime('%H:%M:%S')}] {text}"
        log_file.write(line + "\n")
        log_file.flush()

    the_flow = flows.FLOWS[flow_name]
    width, height = screen
    result = {"status": "pass", "message": ""}
    desktop = Desktop(build, artifacts, width, height, log)
    if len(the_flow.screens) > 1:
        desktop.shot_prefix = f"{width}x{height}-"
    try:
        try:
            desktop.start()
        except Exception as e:
            raise SetupError(f"the desktop did not start: {e}") from e
        with open(os.path.join(artifacts, "display"), "w") as f:
            f.write(desktop.display)
        the_flow.run(desktop)
        desktop.screenshot(f"last-{width}x{height}")
    except FlowFailure as e:
        result = {"status": "fail", "message": f"{e} (screen {width}x{height})"}
    except Exception as e:
        # A fault of the test or of this machine, never an expected failure of the program.
        result = {"status": "error", "message": f"{type(e).__name__}: {e} (screen {width}x{height})"}
        log(traceback.format_exc())
    finally:
        if result["status"] != "pass":
            log("FAILED: " + result["message"])
            try:
                log("windows at the end:\n" + desktop.describe_windows())
                if desktop.a11y is not None:
                    log("controls at the end:\n" + desktop.a11y.dump())
                desktop.screenshot(f"failed-{width}x{height}")
            except Exception as e:
                log(f"no final screenshot: {e}")
        desktop.stop()
    with open(os.path.join(artifacts, f"result-{width}x{height}.json"), "w") as f:
        json.dump(result, f)
    return 0


def run_flow(name, screens, build, artifacts_root):
    """Runs a flow on each of its screen sizes in turn, each in a session of its own, all
    within the flow's time; stops at the first screen where it fails."""
    artifacts = os.path.join(artifacts_root, name)
    shutil.rmtree(artifacts, ignore_errors=True)
    os.makedirs(artifacts)
    start = time.monotonic()
    output = open(os.path.join(artifacts, "session-output.txt"), "w")
    result = {"status": "pass", "message": ""}
    for width, height in screens:
        left = FLOW_TIMEOUT - (time.monotonic() - start)
        cmd = ["dbus-run-session", "--", SYSTEM_PYTHON, os.path.abspath(__file__), "--child", name,
               "--screen", f"{width}x{height}", "--build", build, "--artifacts", artifacts]
        proc = subprocess.Popen(cmd, stdout=output, stderr=subprocess.STDOUT, start_new_session=True)
        timed_out = False
        try:
            proc.wait(max(left, 1))
        except subprocess.TimeoutExpired:
            timed_out = True
            screenshot_on_timeout(artifacts)
        # Whatever the flow left behind (program, window manager, display, buses) goes with it.
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()
        result_path = os.path.join(artifacts, f"result-{width}x{height}.json")
        if timed_out:
            result = {"status": "fail", "message": f"did not end within {FLOW_TIMEOUT} s and was killed (a hung "
                                                   "program or a dialog nobody answered; see timeout.png) "
                                                   f"(screen {width}x{height})"}
        elif os.path.exists(result_path):
            with open(result_path) as f:
                result = json.load(f)
        else:
            result = {"status": "error", "message": f"the flow's process ended without a result (status "
                                                    f"{proc.returncode}) (screen {width}x{height})"}
        if result["status"] != "pass":
            break
    output.close()
    return result, time.monotonic() - start, artifacts


def screenshot_on_timeout(artifacts):
    try:
        with open(os.path.join(artifacts, "display")) as f:
            display = f.read().strip()
        subprocess.run(["import", "-display", display, "-window", "root",
                        os.path.join(artifacts, "timeout.png")], timeout=10,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except Exception:
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/release", help="the build folder holding app/nodra")
    parser.add_argument("--flow", action="append", help="a flow's number or name (repeatable); all by default")
    parser.add_argument("--keep", action="store_true", help="keep the screenshots of passing flows too")
    parser.add_argument("--list", action="store_true", help="list the flows")
    parser.add_argument("--child", help=argparse.SUPPRESS)
    parser.add_argument("--artifacts", help=argparse.SUPPRESS)
    parser.add_argument("--screen", help=argparse.SUPPRESS)
    args = parser.parse_args()

    if args.child:
        width, height = (int(v) for v in args.screen.split("x"))
        return child(args.child, args.build, args.artifacts, (width, height))

    import flows

    names = list(flows.FLOWS)
    if args.list:
        for n in names:
            mark = f"  (expected to fail: {EXPECTED_TO_FAIL[n][0]})" if n in EXPECTED_TO_FAIL else ""
            print(n + mark)
        return 0
    if args.flow:
        chosen = []
        for wanted in args.flow:
            match = [n for n in names if n == wanted or n.split("-", 1)[0] == wanted]
            if not match:
                print(f"e2e: no flow {wanted!r}; flows: {', '.join(names)}")
                return 2
            chosen += [m for m in match if m not in chosen]
        names = chosen
    for n in EXPECTED_TO_FAIL:
        if n not in flows.FLOWS:
            print(f"e2e: expected_failures.py names an unknown flow {n!r}")
            return 2

    build = os.path.abspath(args.build)
    if not os.access(os.path.join(build, "app", "nodra"), os.X_OK):
        print(f"e2e: no program at {os.path.join(build, 'app', 'nodra')}; build it first")
        return 2
    artifacts_root = os.path.join(build, "e2e-artifacts")
    os.makedirs(artifacts_root, exist_ok=True)

    passed = failed = expected = 0
    total_start = time.monotonic()
    for name in names:
        result, seconds, artifacts = run_flow(name, flows.FLOWS[name].screens, build, artifacts_root)
        ok = result["status"] == "pass"
        mark, symptom = EXPECTED_TO_FAIL.get(name, (None, None))
        if ok and not mark:
            passed += 1
            print(f"PASS   {name} ({seconds:.1f} s)")
            if not args.keep:
                shutil.rmtree(artifacts, ignore_errors=True)
        elif ok and mark:
            failed += 1
            print(f"XPASS  {name} ({seconds:.1f} s): passes although marked expected to fail "
                  f"({mark}); remove its line in tests/e2e/expected_failures.py")
        elif mark and result["status"] == "fail" and symptom in result["message"]:
            passed += 1
            expected += 1
            print(f"XFAIL  {name} ({seconds:.1f} s): {result['message']}\n"
                  f"       expected: {mark}; screenshots in {artifacts}")
        else:
            failed += 1
            kind = "FAIL  " if result["status"] == "fail" else "ERROR "
            if mark:
                result["message"] += f" [marked expected to fail, but at {symptom!r}]"
            print(f"{kind} {name} ({seconds:.1f} s): {result['message']}\n"
                  f"       screenshots and log in {artifacts}")
        sys.stdout.flush()
    print(f"e2e: {passed} passed, {failed} failed")
    if expected:
        print(f"({expected} expected failure{'s' if expected != 1 else ''})")
    print(f"e2e time: {time.monotonic() - total_start:.0f} s")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
