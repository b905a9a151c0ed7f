#!/usr/bin/env python3
"""The studio's start against a bare Qt window, as whole processes.

Starts the studio and the bare Qt window (bench/app/BareWindow.cpp) by turns, RUNS times each,
with MORSILO_REPORT_FIRST_WINDOW=1, and takes for each run the wall time from the start of the
process to its "first-window-shown" line (its first titled window exposed) and its resident
memory (VmRSS) SETTLE seconds later, when what start-up left for later is done. Prints the
medians and the ratios. Each program keeps one home folder of its own for the whole series, so
that the runs after the first are ordinary starts, not first ones.

Run it on an X server, e.g.
  xvfb-run -a -s '-screen 0 1280x800x24' bench/app/start-vs-bare.py build/bin/morsilostudio \
      build/bench/app/bare_qt_window 21 --wm [--before /path/to/older/morsilostudio]
or with --offscreen on Qt's offscreen platform. --wm starts openbox first.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

MARKER = b"first-window-shown"


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return None


def one_start(program, env, settle, timeout):
    started = time.monotonic()
    program = os.path.abspath(program)
    process = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               cwd=os.path.dirname(os.path.abspath(program)))
    try:
        shown = None
        inside = None
        while time.monotonic() - started < timeout:
            line = process.stderr.readline()
            if not line:
                break
            if line.startswith(MARKER):
                shown = time.monotonic() - started
                inside = int(line.split()[1])
                break
        if shown is None:
            raise RuntimeError(f"{program} showed no titled window")
        time.sleep(settle)
        memory = rss_kib(process.pid)
        return shown * 1000.0, inside, memory
    finally:
        # Killed, not asked to end: an asked end would keep a recovery file for the next run.
        process.send_signal(signal.SIGKILL)
        process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("studio")
    parser.add_argument("bare")
    parser.add_argument("runs", type=int, nargs="?", default=21)
    parser.add_argument("--settle", type=float, default=1.5, help="seconds between the window and the memory reading")
    parser.add_argument("--offscreen", action="store_true", help="Qt's offscreen platform instead of X")
    parser.add_argument("--wm", action="store_true", help="start openbox on the display first")
    parser.add_argument("--before", help="another build of the studio, run by turns with the two, e.g. one of main")
    args = parser.parse_args()

    window_manager = None
    if args.wm:
        window_manager = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
    programs = {"studio": args.studio, "bare": args.bare}
    if args.before:
        programs["before"] = args.before
    homes = {name: tempfile.mkdtemp(prefix=f"start-{name}-") for name in programs}
    figures = {name: [] for name in programs}
    try:
        for run in range(args.runs + 1):
            order = list(programs) if run % 2 == 0 else list(reversed(programs))
            for name in order:
                env = dict(os.environ)
                env["MORSILO_REPORT_FIRST_WINDOW"] = "1"
                env["HOME"] = homes[name]
                for variable in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
                    env.pop(variable, None)
                if args.offscreen:
                    env["QT_QPA_PLATFORM"] = "offscreen"
                figure = one_start(programs[name], env, args.settle, 60.0)
                # The first start of each makes its home's folders and caches: not counted.
                if run > 0:
                    figures[name].append(figure)
    finally:
        if window_manager is not None:
            window_manager.terminate()
            window_manager.wait()
        for home in homes.values():
            shutil.rmtree(home, ignore_errors=True)

    def median(name, index):
        return statistics.median(figure[index] for figure in figures[name])

    print(f"{args.runs} runs each, medians" + (" (offscreen)" if args.offscreen else ""))
    print(f"{'':8} {'to window ms':>14} {'in process ms':>14} {'RSS MiB':>9}")
    for name in programs:
        print(f"{name:8} {median(name, 0):14.1f} {median(name, 1):14.1f} {median(name, 2) / 1024:9.1f}")
    for name in programs:
        if name != "bare":
            print(f"{name + '/bare':14} {median(name, 0) / median('bare', 0):8.2f} "
                  f"{median(name, 1) / max(median('bare', 1), 1):14.2f} "
                  f"{median(name, 2) / median('bare', 2):9.2f}")
    print("goal: to window at most 1.25x, memory at most 1.3x")


if __name__ == "__main__":
    sys.exit(main())
