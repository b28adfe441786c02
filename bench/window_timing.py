#!/usr/bin/env python3
"""Window timings of the game beside a minimal SDL2 program (bench/ReferenceWindow.cpp) that opens
the same window, loads the same font and redraws one text at 30 fps, all measured in the same run:

- start to the title fully shown (the log line "Title shown") against the reference's first frame;
- CPU at 30 fps in each state a player spends time in (the title with its lantern swinging, the
  title's menu open over it, a story typing a page, drawing on the memo pad, a still room), each
  counted REPEATS times between counts of the reference's, with the medians and their ranges;
- resident memory in the still room and the reference's; with --session also the peak resident
  memory (VmHWM) of the whole game played through in a window (tests/playthrough/whole-game.replay,
  some 16 minutes at 30 fps) against the reference's.

Usage: bench/window_timing.py [BUILD FOLDER] [--session] [--renderer software|gpu|auto] [--pictures DIR]
(default build/bench; needs its src/lantern and bench/reference_window). Without a DISPLAY it
starts Xvfb for the run; the renderer is the game's own choice unless one is given. With --pictures
each state's last frame is saved there, to see that it was the state it says.
"""
import argparse
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent

RUNS = 5       # starts timed
REPEATS = 3    # counts of each state's CPU
MEASURE = 4.0  # seconds of CPU counted (a story's page types for some five)

FLAG_ID_SCRIPT_001 = 83  # the opening has been seen: the title shows no first-start panel

# The targets: the most CPU a state may take as a share of the reference's, and the start.
TARGETS = {"title": 1.5, "title menu": 0.6, "story typing": 2.0, "memo drawing": 4.0, "still room": 0.3}
START_TARGET = 0.30  # seconds
SESSION_TARGET = 1.0  # peak resident memory over the reference's


def started_save():
    """A save in room 1 with the opening seen, stories skipped and 30 fps (37 bytes, little-endian)."""
    flags = bytearray(20)
    flags[FLAG_ID_SCRIPT_001 // 8] |= 1 << (FLAG_ID_SCRIPT_001 % 8)
    header = (1000).to_bytes(4, "little") + (1).to_bytes(4, "little") + bytes([1, 1, 1, 4, 0])
    return header + bytes(flags) + (-1).to_bytes(4, "little", signed=True)


def cpu_seconds(pid):
    """The CPU time of the process's threads, to the nanosecond (the scheduler's own count; /proc's
    stat counts in ticks of 10 ms, a quarter of a per cent of a count of 4 s). The threads counted
    are those alive at both ends of a count: a state's threads all are."""
    total = 0
    for task in pathlib.Path(f"/proc/{pid}/task").iterdir():
        try:
            total += int((task / "schedstat").read_text().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended just now
    return total / 1e9


def status_mib(pid, field):
    """A memory line of the process's status (VmRSS now, VmHWM its peak), in MiB."""
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1]) / 1024
    return 0.0


def start(command, marker, env):
    """Starts a program and returns it with the seconds until it printed `marker`."""
    begin = time.perf_counter()
    process = subprocess.Popen(command, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True, env=env)
    for line in process.stderr:
        if marker in line:
            # The rest of the log still has to go somewhere, or a full pipe would stop the program.
            subprocess.Popen(["cat"], stdin=process.stderr, stdout=subprocess.DEVNULL)
            return process, time.perf_counter() - begin
    raise SystemExit(f"{command[0]} ended before printing {marker!r}")


def cpu_percent(process, settle):
    time.sleep(settle)
    before = cpu_seconds(process.pid)
    time.sleep(MEASURE)
    return (cpu_seconds(process.pid) - before) / MEASURE * 100


def stop(process):
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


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


def taps(path, frames):
    return "".join(f"{frame} tap {path}\n" for frame in frames)


class Game:
    """The game's states, each started in a fresh data folder: (command, marker, seconds to settle)."""

    def __init__(self, build, folder):
        self.program = [str(build / "src/lantern"), "--assets", str(ROOT / "assets")]
        self.folder = folder
        story = folder / "typing"
        subprocess.run([sys.executable, str(ROOT / "tools/story.py"), "compile", str(ROOT / "bench/typing.story"),
                        f"{story}.bin", f"{story}_text.json"], check=True, stdout=subprocess.DEVNULL)

    def data(self, save=True):
        data = pathlib.Path(tempfile.mkdtemp(dir=self.folder))
        if save:
            (data / "save.bin").write_bytes(started_save())
        return data

    def replay(self, data, text):
        file = data / "replay.txt"
        file.write_text(text + "1000000 end\n")
        return ["--replay", str(file)]

    def state(self, name):
        data = self.data()
        command = self.program + ["--data-dir", str(data)]
        # Continue into the house once the title takes taps: the boot's unpaced frames come first
        # (some 15 or more, so the frame is not known), hence a tap every second until one lands.
        # A replay's lines run in the order of their frames.
        into_house = taps("Title/Continue", range(60, 400, 30))
        if name == "title":
            return command, 1.5
        if name == "title menu":
            # One tap, well after the title takes taps: a second would land on the menu's Close.
            return command + self.replay(data, taps("Title/MenuBtn", [150])), 6.0
        if name == "story typing":
            return command + ["--story", str(self.folder / "typing.bin")], 0.8
        if name == "memo drawing":
            # Into the house, open the memo pad, then strokes to and fro across its page.
            strokes = "".join(f"{frame} drag 130 {420 + frame % 200} 410 {660 - frame % 200} 40\n"
                              if frame // 42 % 2 == 0 else
                              f"{frame} drag 410 {660 - frame % 200} 130 {420 + frame % 200} 40\n"
                              for frame in range(480, 6000, 42))
            return command + self.replay(data, into_house + taps("GameMain/Top/MemoBtn", [420]) + strokes), 17.0
        if name == "still room":
            return command + self.replay(data, into_house), 9.5
        raise ValueError(name)


def spread(values, unit="", scale=1.0, digits=1):
    values = [v * scale for v in values]
    return f"{statistics.median(values):.{digits}f}{unit} ({min(values):.{digits}f} to {max(values):.{digits}f})"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default=str(ROOT / "build/bench"))
    parser.add_argument("--session", action="store_true", help="also the peak memory of the whole game")
    parser.add_argument("--renderer", choices=["software", "gpu", "auto"])
    parser.add_argument("--pictures", type=pathlib.Path)
    args = parser.parse_args()
    build = pathlib.Path(args.build)
    reference = [str(build / "bench/reference_window"), "30"]
    env, xvfb = display_env()
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    if args.renderer:
        env["LANTERN_RENDERER"] = args.renderer
    results = {}
    reference_cpu = []
    try:
        with tempfile.TemporaryDirectory() as scratch:
            game = Game(build, pathlib.Path(scratch))
            title_times, reference_times = [], []
            for _ in range(RUNS):
                process, seconds = start(game.program + ["--data-dir", str(game.data(save=False))], "Title shown", env)
                title_times.append(seconds)
                stop(process)
                process, seconds = start(reference, "first frame", env)
                reference_times.append(seconds)
                stop(process)

            reference_memory = []
            room_memory = []
            for _ in range(REPEATS):
                process, _ = start(reference, "first frame", env)
                reference_cpu.append(cpu_percent(process, 1.5))
                reference_memory.append(status_mib(process.pid, "VmRSS"))
                stop(process)
                for name in TARGETS:
                    command, settle = game.state(name)
                    if args.pictures:
                        args.pictures.mkdir(parents=True, exist_ok=True)
                        command += ["--screenshot", str(args.pictures / (name.replace(" ", "-") + ".png"))]
                    # A story played by itself has no title: it is counted from the first frame.
                    process, _ = start(command, "Renderer:" if name == "story typing" else "Title shown", env)
                    results.setdefault(name, []).append(cpu_percent(process, settle))
                    if name == "still room":
                        room_memory.append(status_mib(process.pid, "VmRSS"))
                    stop(process)

            session = None
            if args.session:
                data = game.data(save=False)
                process = subprocess.Popen(game.program + ["--data-dir", str(data), "--replay",
                                                           str(ROOT / "tests/playthrough/whole-game.replay")],
                                           stderr=subprocess.DEVNULL, stdout=subprocess.DEVNULL, env=env)
                peak = 0.0
                while process.poll() is None:
                    peak = max(peak, status_mib(process.pid, "VmHWM"))
                    time.sleep(0.2)
                process, _ = start(reference, "first frame", env)
                time.sleep(MEASURE)
                session = (peak, status_mib(process.pid, "VmHWM"))
                stop(process)
    finally:
        if xvfb:
            xvfb.terminate()

    reference_median = statistics.median(reference_cpu)
    print(f"start to the title fully shown: {spread(title_times, ' ms', 1000, 0)}, target {START_TARGET * 1000:.0f} ms; "
          f"reference first frame: {spread(reference_times, ' ms', 1000, 0)} ({RUNS} runs)")
    print(f"CPU at 30 fps, medians of {REPEATS} counts of {MEASURE:.0f} s (ranges in brackets); "
          f"reference {spread(reference_cpu, ' %')}")
    for name, target in TARGETS.items():
        ratio = statistics.median(results[name]) / max(reference_median, 0.01)
        verdict = "met" if ratio <= target else "NOT met"
        print(f"  {name:13} {spread(results[name], ' %')}: {ratio:.2f} x the reference (target {target} x: {verdict})")
    print(f"resident memory: still room {spread(room_memory, ' MiB', digits=0)}, "
          f"reference {spread(reference_memory, ' MiB', digits=0)}")
    if session:
        peak, reference_peak = session
        print(f"peak resident memory over the whole game in a window: {peak:.0f} MiB, reference {reference_peak:.0f} MiB "
              f"({peak / reference_peak:.2f} x, target {SESSION_TARGET} x)")


if __name__ == "__main__":
    if not shutil.which("Xvfb") and not os.environ.get("DISPLAY"):
        raise SystemExit("needs a DISPLAY or Xvfb")
    main()
