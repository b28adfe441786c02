#!/usr/bin/env python3
"""The real game in a real window (a virtual X server of its own), closed in every way a desktop
closes a program, keeps the player's place.

A replay continues into the house, turns to the next view (which the game does not save by
itself), opens the memo pad and draws a stroke, leaving the pad open, and then waits. The game is
then closed by the window manager's close request, SIGTERM, SIGINT, SIGHUP, its window destroyed by
another program, its X connection cut (as when the session ends) or the X server going away. Each
time the process must end by itself with status 0, the save file must hold the view turned to and
the memo page the stroke, and the window's placement must be kept. A quit from the title's quit
button, after going back to the title, keeps the view the same way.

Usage: close_saves.py LANTERN [WAY...]
"""

import os
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import x11  # noqa: E402

SCRIPT_001 = 83  # the opening story, seen: continue goes straight into the house
VIEW_AFTER_RIGHT = 11  # the entrance (1) turned right
MARKER = "Ready/ToClose"
MEMO_SIZE = 360 * 480 * 3


def save_record():
    """A save at the entrance with the opening seen and the stories skipped."""
    flags = bytearray(20)
    flags[SCRIPT_001 // 8] |= 1 << (SCRIPT_001 % 8)
    return (1000).to_bytes(4, "little") + (1).to_bytes(4, "little") + bytes([1, 1, 1, 4, 0]) + bytes(flags) + \
        (-1).to_bytes(4, "little", signed=True)


def replay(via_title):
    lines = ["60 tap Title/Continue", "160 tap GameMain/Right"]
    if via_title:
        lines += ["200 tap GameMain/Top/MenuBtn", "230 tap Menu/Bg/Panel/TitleBtn", "330 tap Title/QuitBtn"]
    else:
        lines += ["200 tap GameMain/Top/MemoBtn", "240 drag 150 300 390 340 12", f"280 tap {MARKER}"]
    return "\n".join(lines + ["100000 end"]) + "\n"


def start_x_server():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as out:
        number = out.readline().strip()
    if not number:
        raise SystemExit("Xvfb did not start")
    return server, ":" + number


def wait_for(predicate, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.05)
    return False


def run(lantern, way, folder):
    data = folder / "data"
    data.mkdir()
    (data / "save.bin").write_bytes(save_record())
    script = folder / "session.replay"
    script.write_text(replay(way == "title quit"))
    log = folder / "log.txt"
    server, display = start_x_server()
    # A window run of the sanitised build leaks in the system's libraries (D-Bus, the GL driver) at
    # exit whatever the game does; the headless tests watch the game's own memory.
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0")
    # Recording makes every load land on the frame after it was asked for, so the replay's frames
    # meet the same scenes however fast the machine draws.
    with open(log, "w") as out:
        game = subprocess.Popen([lantern, "--data-dir", str(data), "--replay", str(script),
                                 "--record", str(folder / "recorded.replay")], env=env,
                                stdout=subprocess.DEVNULL, stderr=out)
    problems = []
    try:
        if way != "title quit":
            if not wait_for(lambda: f"Replay: no node at {MARKER}" in log.read_text(errors="replace"), 60):
                return [f"{way}: the replay never got to its end: {log.read_text(errors='replace')[-800:]}"]
            screen = x11.Display(display)
            window = screen.find("Lantern Night")
            if way == "window manager's close":
                screen.ask_to_close(window)
            elif way == "window destroyed":
                screen.destroy(window)
            elif way == "X connection cut":
                screen.kill_client(window)
            elif way == "X server gone":
                screen.close()  # this side's connection goes first, or it would end this script too
                screen = None
                server.terminate()
            else:
                game.send_signal({"SIGTERM": signal.SIGTERM, "SIGINT": signal.SIGINT, "SIGHUP": signal.SIGHUP}[way])
            if screen:
                screen.close()
        try:
            status = game.wait(30)
        except subprocess.TimeoutExpired:
            game.kill()
            return [f"{way}: the game did not end"]
        if status != 0:
            problems.append(f"{way}: exit status {status}")
        saved = (data / "save.bin").read_bytes()
        room = int.from_bytes(saved[4:8], "little", signed=True) if len(saved) == 37 else None
        if room != VIEW_AFTER_RIGHT:
            problems.append(f"{way}: the save holds room {room}, not {VIEW_AFTER_RIGHT}")
        memo = data / "memo0.bin"
        if way != "title quit" and (not memo.exists() or memo.stat().st_size != MEMO_SIZE):
            problems.append(f"{way}: the memo page with the stroke was not written")
        if not (data / "window.json").exists():
            problems.append(f"{way}: the window's placement was not kept")
        bad = [line for line in log.read_text(errors="replace").splitlines()
               if "AddressSanitizer" in line or "runtime error" in line or "X Error" in line]
        problems += [f"{way}: {line}" for line in bad]
        return problems
    finally:
        if game.poll() is None:
            game.kill()
        server.terminate()
        server.wait()


def main():
    lantern = sys.argv[1]
    ways = ["window manager's close", "SIGTERM", "SIGINT", "SIGHUP", "window destroyed", "X connection cut",
            "X server gone", "title quit"]
    ways = [way for way in ways if way in sys.argv[2:]] or ways
    problems = []
    for way in ways:
        with tempfile.TemporaryDirectory() as folder:
            found = run(lantern, way, Path(folder))
            print(f"{way}: {'kept' if not found else 'LOST'}")
            problems += found
    for problem in problems:
        print(problem)
    print(f"{len(ways) - len({p.split(':')[0] for p in problems})} passed, "
          f"{len({p.split(':')[0] for p in problems})} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
