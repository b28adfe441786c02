#!/usr/bin/env python3
"""Times the whole process from start to the title fully shown (the log line "Title shown"),
headless, from an empty data folder: the boot, the title's load and its fade-in on the virtual
clock. The test command runs it once, so the marker it waits for cannot go away unnoticed.

Usage: bench/boot_time.py [PATH TO lantern] [RUNS]
"""
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
MARKER = "Title shown"
FRAME_LIMIT = "600"  # ten seconds of the virtual clock: far more than the boot takes


def time_to_title(program):
    with tempfile.TemporaryDirectory() as data:
        start = time.perf_counter()
        process = subprocess.Popen([program, "--headless", "--frames", FRAME_LIMIT, "--data-dir", data,
                                    "--assets", str(ROOT / "assets")],
                                   stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
        log = []
        for line in process.stderr:
            log.append(line)
            if MARKER in line:
                elapsed = time.perf_counter() - start
                process.kill()
                process.wait()
                return elapsed
        process.wait()
        sys.exit(f"the title never said {MARKER!r}:\n" + "".join(log))


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else str(ROOT / "build/release/src/lantern")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    times = [time_to_title(program) for _ in range(runs)]
    print("start to the title fully shown, headless: median %.1f ms, fastest %.1f ms, slowest %.1f ms over %d runs"
          % (statistics.median(times) * 1000, min(times) * 1000, max(times) * 1000, runs))


if __name__ == "__main__":
    main()
