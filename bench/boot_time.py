#!/usr/bin/env python3
"""Times the whole process from start to the title request, headless, from an empty data folder.

Usage: bench/boot_time.py [PATH TO lantern] [RUNS]. The boot asks for the title on its eighth frame
(the title scene is loaded on the frame after); each run is checked for that request in the log.
"""
import statistics
import subprocess
import sys
import tempfile
import time

BOOT_FRAMES = "8"


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/release/src/lantern"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    times = []
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as data:
            start = time.perf_counter()
            result = subprocess.run([program, "--headless", "--frames", BOOT_FRAMES, "--data-dir", data],
                                    capture_output=True, text=True, check=True)
            times.append(time.perf_counter() - start)
            if "TitleScene" not in result.stderr:
                sys.exit("the title was not requested within %s frames:\n%s" % (BOOT_FRAMES, result.stderr))
    print("boot to the title request: median %.1f ms, fastest %.1f ms, slowest %.1f ms over %d runs"
          % (statistics.median(times) * 1000, min(times) * 1000, max(times) * 1000, runs))


if __name__ == "__main__":
    main()
