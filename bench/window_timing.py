#!/usr/bin/env python3
"""Window timings of the game beside a minimal SDL2 program (bench/ReferenceWindow.cpp) that opens
the same window, loads the same font and redraws one text, all measured in the same run:

- start to the title fully shown (the log line "Title shown") against the reference's first frame;
- idle CPU on the still title and in a still room, against the reference's idle loop, at 30 fps;
- resident memory in that still room, against the reference's.

Usage: bench/window_timing.py [BUILD FOLDER]   (default build/bench; needs its src/lantern and
bench/reference_window). Without a DISPLAY it starts Xvfb for the run.
"""
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent

RUNS = 5
SETTLE = 1.5   # seconds after the screen is ready before CPU is counted
MEASURE = 5.0  # seconds of CPU counted
TICKS = os.sysconf("SC_CLK_TCK")


FLAG_ID_SCRIPT_001 = 83  # the opening has been seen: the title shows no first-start panel


def started_save():
    """A save in room 1 with the opening seen, stories skipped and 30 fps (37 bytes, little-endian)."""
    flags = bytearray(20)
    flags[FLAG_ID_SCRIPT_001 // 8] |= 1 << (FLAG_ID_SCRIPT_001 % 8)
    header = (1000).to_bytes(4, "little") + (1).to_bytes(4, "little") + bytes([1, 1, 1, 4, 0])
    return header + bytes(flags) + (-1).to_bytes(4, "little", signed=True)


def cpu_seconds(pid):
    fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def start(command, marker, env):
    """Starts a program and returns it with the seconds until it printed `marker`."""
    begin = time.perf_counter()
    process = subprocess.Popen(command, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True, env=env)
    for line in process.stderr:
        if marker in line:
            return process, time.perf_counter() - begin
    raise SystemExit(f"{command[0]} ended before printing {marker!r}")


def idle_cpu(process, settle=SETTLE):
    time.sleep(settle)
    before = cpu_seconds(process.pid)
    time.sleep(MEASURE)
    return (cpu_seconds(process.pid) - before) / MEASURE * 100


def resident_mib(pid):
    """The process's resident memory now (VmRSS), in MiB."""
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024
    return 0.0


def stop(process):
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def spread(seconds):
    return (f"median {statistics.median(seconds) * 1000:.0f} ms, "
            f"{min(seconds) * 1000:.0f} to {max(seconds) * 1000:.0f} ms")


def display_env():
    env = dict(os.environ)
    if env.get("DISPLAY"):
        return env, None
    display = ":87"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    env["DISPLAY"] = display
    return env, xvfb


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build/bench")
    game = [str(build / "src/lantern"), "--assets", str(ROOT / "assets")]
    reference = [str(build / "bench/reference_window"), "30"]
    env, xvfb = display_env()
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    try:
        title_times, reference_times = [], []
        for _ in range(RUNS):
            with tempfile.TemporaryDirectory() as data:
                process, seconds = start(game + ["--data-dir", data], "Title shown", env)
                title_times.append(seconds)
                stop(process)
            process, seconds = start(reference, "first frame", env)
            reference_times.append(seconds)
            stop(process)

        with tempfile.TemporaryDirectory() as data:
            (pathlib.Path(data) / "save.bin").write_bytes(started_save())
            process, _ = start(game + ["--data-dir", data], "Title shown", env)
            title_cpu = idle_cpu(process)
            stop(process)
            # Continue into the house once the title takes taps (the boot's unpaced frames come first,
            # some 15 or more, so the frame is not known: a tap every second until one lands), then
            # keep playing.
            replay = pathlib.Path(data) / "continue.txt"
            replay.write_text("".join(f"{frame} tap Title/Continue\n" for frame in range(60, 1200, 30)))
            process, _ = start(game + ["--data-dir", data, "--replay", str(replay), "--frames", "1000000"],
                               "Title shown", env)
            room_cpu = idle_cpu(process, settle=SETTLE + 8.0)
            room_memory = resident_mib(process.pid)
            stop(process)
        process, _ = start(reference, "first frame", env)
        reference_cpu = idle_cpu(process)
        reference_memory = resident_mib(process.pid)
        stop(process)
    finally:
        if xvfb:
            xvfb.terminate()

    print(f"start to the title fully shown: {spread(title_times)} "
          f"(reference first frame: {spread(reference_times)}) over {RUNS} runs")
    print(f"idle CPU at 30 fps: title {title_cpu:.1f} %, still room {room_cpu:.1f} %, "
          f"reference {reference_cpu:.1f} % (room {room_cpu / max(reference_cpu, 0.01):.2f} x reference)")
    print(f"resident memory: still room {room_memory:.0f} MiB, reference {reference_memory:.0f} MiB")


if __name__ == "__main__":
    if not shutil.which("Xvfb") and not os.environ.get("DISPLAY"):
        raise SystemExit("needs a DISPLAY or Xvfb")
    main()
