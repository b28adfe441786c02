#!/usr/bin/env python3
"""The real game, headless, killed with SIGKILL again and again while it saves.

A replay toggles the settings on the title and in the house, draws on the first memo page and
closes the pad (which writes it), and takes the items from the drawers of chest A (each taken item
is saved at once; the save it starts from has the chest's locks open), so the game writes save.bin
and memo0.bin all the time. Several lanes, each with a data folder of its own, start the game,
kill it at a random moment (half of the time the moment a file starts to change) and check the
files before the next start, which must then boot without a message about a damaged or
unreadable file. After every kill:

- save.bin is a whole record the replay can make, and no item it had taken is lost;
- memo0.bin is missing (never written yet) or one of the pages the replay draws, never an older
  one than before the kill (the strokes only add up).

Usage: kill_while_saving.py LANTERN ASSETS [KILLS]
"""

import hashlib
import multiprocessing
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

SAVE = "save.bin"
MEMO = "memo0.bin"
MEMO_SIZE = 360 * 480 * 3
SCRIPT_001 = 83  # the opening story, seen: the title shows no first-start panel
CHEST_A_OPEN = [13, 22, 8, 5, 1]  # the drawers of chest A, open ...
CHEST_A_LOCKS = [12, 21, 7, 4, 0]  # ... their locks solved
CHEST_A_ITEMS = [14, 23, 9, 6, 2]  # and the items in them taken, drawer by drawer
ROOMS = (1, 21, 28, 53, 54, 55, 56, 57)  # where a save can find the player
ITERATIONS = 3
BAD_LINES = ("Save file damaged", "Save file unreadable", "Damaged save", "Memo file", "Replay: no node",
             "AddressSanitizer", "runtime error")


def replay():
    """The replay's text and the frames after which each memo page write has finished."""
    lines, memo_written = [], []
    frame = 40

    def tap(path, wait=20):
        nonlocal frame
        lines.append(f"{frame} tap {path}")
        frame += wait

    tap("Title/LangBtn", 10)  # each switch saves at once
    tap("Title/LangBtn", 10)
    tap("Title/MenuBtn")
    tap("Title/Menu/Bg/Panel/BgmBtn", 10)
    tap("Title/Menu/Bg/Panel/CloseBtn")  # saves the changed setting
    tap("Title/Continue", 90)
    for i in range(ITERATIONS):
        # The warp list brings the player back to the entrance from wherever the last run saved.
        tap("GameMain/Top/WarpBtn")
        tap("Warp/Panel/Scroll/Content/Group0/Warp001")
        tap("GameMain/Top/MemoBtn", 30)
        y = 300 + 40 * i
        lines.append(f"{frame} drag 150 {y} 390 {y + 20} 12")
        frame += 20
        tap("MemoPad/Panel/Tool4", 30)  # closing writes the page
        memo_written.append(frame - 20)
        tap("GameMain/Top/MenuBtn")
        tap("Menu/Bg/Panel/BgmBtn", 10)
        tap("Menu/Bg/Panel/CloseBtn")
        tap("GameMain/Top/WarpBtn")
        tap("Warp/Panel/Scroll/Content/Group0/Warp021", 30)
        tap("GameMain/Rooms/BG021/Spot0", 30)
        tap(f"GameMain/Rooms/BG028/Spot{i}", 30)  # opens the drawer
        tap(f"GameMain/Rooms/BG028/Spot{i}", 30)  # takes the item: saved at once
        tap("GameMain/DetailWindow/Panel/Close", 30)
    return "\n".join(lines) + "\n", memo_written


def seed_save():
    record = bytearray([0xE8, 3, 0, 0, 1, 0, 0, 0, 1, 1, 1, 4, 0] + [0] * 20 + [0xFF] * 4)  # story skip on
    for flag in [SCRIPT_001] + CHEST_A_LOCKS + CHEST_A_OPEN:
        record[13 + flag // 8] |= 1 << (flag % 8)
    return bytes(record)


def flags(record):
    bits = int.from_bytes(record[13:33], "little")
    return {n for n in range(160) if bits >> n & 1}


class Game:
    def __init__(self, lantern, assets, replay_file):
        self.lantern, self.assets, self.replay_file = lantern, assets, replay_file

    def start(self, data, frames=None):
        command = [self.lantern, "--headless", "--assets", self.assets, "--data-dir", str(data), "--replay", self.replay_file]
        if frames is not None:
            command += ["--frames", str(frames)]
        return subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

    def run(self, data, frames=None):
        process = self.start(data, frames)
        _, log = process.communicate(timeout=120)
        return process.returncode, log


def bad_lines(log):
    return [line for line in log.splitlines() if any(bad in line for bad in BAD_LINES)]


def fresh_folder(root, name):
    folder = Path(root) / name
    folder.mkdir()
    (folder / SAVE).write_bytes(seed_save())
    return folder


def memo_hash(folder):
    memo = folder / MEMO
    return hashlib.sha256(memo.read_bytes()).hexdigest() if memo.exists() else None


def references(game, root, memo_written):
    """What the replay leaves when it runs to the end, and each page it writes, in order."""
    failures = []
    results = {}

    def run(name, frames):
        folder = fresh_folder(root, name)
        started = time.monotonic()
        code, log = game.run(folder, frames)
        if code != 0 or bad_lines(log):
            failures.append(f"reference run {name}: exit {code}, {bad_lines(log)}")
        results[name] = (folder, time.monotonic() - started)

    threads = [threading.Thread(target=run, args=("full", None))]
    threads += [threading.Thread(target=run, args=(f"page{i}", frame)) for i, frame in enumerate(memo_written)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    if failures:
        raise SystemExit("\n".join(failures))
    folder, duration = results["full"]
    final = (folder / SAVE).read_bytes()
    pages = [memo_hash(results[f"page{i}"][0]) for i in range(len(memo_written))]
    taken = set(CHEST_A_ITEMS[:ITERATIONS])
    if not taken <= flags(final) or None in pages or len(set(pages)) != len(pages) or pages[-1] != memo_hash(folder):
        raise SystemExit(f"the replay no longer saves what it should: flags {sorted(flags(final))}, pages {pages}")
    return duration, flags(final) | flags(seed_save()), pages


class Lane:
    """One data folder, killed into again and again."""

    def __init__(self, game, folder, known_flags, pages, duration, seed):
        self.game, self.folder, self.known_flags, self.pages = game, folder, known_flags, pages
        self.duration, self.random = duration, random.Random(seed)
        self.taken = set()
        self.page = -1  # no memo file yet
        self.kills = self.mid_write = 0
        self.failures = []

    def check(self, what, log):
        for line in bad_lines(log):
            self.failures.append(f"{what}: the boot said: {line}")
        record = (self.folder / SAVE).read_bytes() if (self.folder / SAVE).is_file() else b""
        whole = (len(record) == 37 and record[0:4] == bytes([0xE8, 3, 0, 0]) and record[8] in (0, 1) and
                 record[9:13] == bytes([1, 1, 4, 0]) and record[33:37] in (b"\xff" * 4, b"\0" * 4) and
                 int.from_bytes(record[4:8], "little") in ROOMS)
        if not whole:
            self.failures.append(f"{what}: save.bin is not a whole record: {record.hex()}")
        elif not flags(record) <= self.known_flags or not self.taken <= flags(record):
            self.failures.append(f"{what}: flags {sorted(flags(record))} after the items {sorted(self.taken)} were taken")
        else:
            self.taken = flags(record) & set(CHEST_A_ITEMS)
        page = memo_hash(self.folder)
        if page is None and self.page >= 0:
            self.failures.append(f"{what}: memo0.bin is gone")
        elif page is not None:
            if page not in self.pages:
                size = (self.folder / MEMO).stat().st_size
                self.failures.append(f"{what}: memo0.bin ({size} bytes) is no page the game wrote")
            elif self.pages.index(page) < self.page:
                self.failures.append(f"{what}: memo0.bin went back to an older page")
            else:
                self.page = self.pages.index(page)

    def folder_state(self):
        """What changes when the game starts writing a file: names, sizes and times of the folder."""
        state = [self.folder.stat().st_mtime_ns]
        for name in (SAVE, MEMO):
            try:
                status = (self.folder / name).stat()
                state += [status.st_size, status.st_mtime_ns]
            except FileNotFoundError:
                state += [None, None]
        return state

    def kill_at_next_write(self, process, deadline):
        """Kills the moment the folder starts to change: in the middle of a write."""
        before = self.folder_state()
        while time.monotonic() < deadline and process.poll() is None and self.folder_state() == before:
            time.sleep(0.0001)

    def run(self, kills):
        for n in range(kills):
            start = time.time()
            process = self.game.start(self.folder)
            time.sleep(self.random.uniform(0.2, self.duration))
            if n % 2 == 1:
                self.kill_at_next_write(process, time.monotonic() + self.duration)
            process.send_signal(signal.SIGKILL)
            _, log = process.communicate(timeout=120)
            self.kills += 1
            self.mid_write += any(tmp.stat().st_mtime >= start for tmp in self.folder.glob("*.tmp"))
            self.check(f"kill {n + 1} in {self.folder.name}", log)
        code, log = self.game.run(self.folder, 120)  # the boot after the last kill
        if code != 0:
            self.failures.append(f"the last boot in {self.folder.name} exited with {code}")
        self.check(f"the last boot in {self.folder.name}", log)
        return self.kills, self.mid_write, self.failures


def run_lane(arguments):
    game, folder, known_flags, pages, duration, seed, kills = arguments
    return Lane(game, folder, known_flags, pages, duration, seed).run(kills)


def main():
    if len(sys.argv) not in (3, 4):
        raise SystemExit(__doc__)
    lantern, assets = sys.argv[1], sys.argv[2]
    total_kills = int(sys.argv[3]) if len(sys.argv) == 4 else 200
    started = time.monotonic()
    root = tempfile.mkdtemp(prefix="lantern-kill-")
    try:
        text, memo_written = replay()
        replay_file = Path(root) / "saves.replay"
        replay_file.write_text(text)
        game = Game(lantern, assets, str(replay_file))
        duration, known_flags, pages = references(game, root, memo_written)

        # Lanes are processes of their own, so that one lane's wait for a write is not slowed by
        # another's.
        lane_count = min(8, os.cpu_count() or 1)
        per_lane = -(-total_kills // lane_count)
        lanes = [(game, fresh_folder(root, f"lane{i}"), known_flags, pages, duration, 1000 + i, per_lane)
                 for i in range(lane_count)]
        with multiprocessing.Pool(lane_count) as pool:
            results = pool.map(run_lane, lanes)
    finally:
        shutil.rmtree(root, ignore_errors=True)

    kills = sum(result[0] for result in results)
    failures = [failure for result in results for failure in result[2]]
    print(f"{kills} kills ({sum(result[1] for result in results)} in the middle of a write) in "
          f"{time.monotonic() - started:.1f} s; a whole run takes {duration:.1f} s")
    for failure in failures[:20]:
        print(failure)
    if failures or kills < total_kills:
        sys.exit(1)


if __name__ == "__main__":
    main()
