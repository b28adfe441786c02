#!/usr/bin/env python3
"""The game in a real window under Xvfb, on both of its renderers (SDL's software renderer into
the window's own pixels, and the GPU's renderer, here Mesa's software GL), draws the pictures it
draws headless: a still room entered from the title, and the title with its menu open over the
swinging lantern. Each window's last frame as shown (--screenshot) is compared with the headless
frame of the same state. The software path draws as headless runs do, so it must match exactly;
the GL blends and filters with its own arithmetic, so its colours may be a few levels off
(MOST_LEVELS), never more.

Without the log line that says which renderer drew and why, the run fails too.

Usage: window_frames.py LANTERN ASSETS
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

MOST_LEVELS = 8
SCRIPT_001 = 83  # the opening story, seen: the title shows no first-start panel
FRAMES = 200     # 7 s in a window at 30 fps, 3 s headless at 60: the state is still long before
WINDOW = '{"x": 100, "y": 50, "width": 540, "height": 960, "maximized": false, "fullscreen": false}\n'
STATES = {
    # Continue into the house once the title takes taps (a window's boot takes a varying number
    # of frames): a tap every second until one lands.
    "still room": "".join(f"{frame} tap Title/Continue\n" for frame in range(60, 150, 30)),
    # One tap, well after the title takes taps: a second would land on the menu's Close button.
    "title menu": "100 tap Title/MenuBtn\n",
}


def started_save():
    """A save in room 1 with the opening seen, stories skipped and 30 fps (37 bytes, little-endian)."""
    flags = bytearray(20)
    flags[SCRIPT_001 // 8] |= 1 << (SCRIPT_001 % 8)
    header = (1000).to_bytes(4, "little") + (1).to_bytes(4, "little") + bytes([1, 1, 1, 4, 0])
    return header + bytes(flags) + (-1).to_bytes(4, "little", signed=True)


def read_png(path):
    """The pixels of an 8-bit RGB or RGBA PNG as rows of (R, G, B) byte triples, with its size."""
    data = Path(path).read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, (path, header)
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(b for i, b in enumerate(line) if i % channels < 3))
        previous = line
    return width, height, rows


def differences(a, b):
    """How many colour values differ, and by how much at most."""
    (wa, ha, rows_a), (wb, hb, rows_b) = a, b
    assert (wa, ha) == (wb, hb), f"sizes {wa}x{ha} and {wb}x{hb}"
    count, most = 0, 0
    for row_a, row_b in zip(rows_a, rows_b):
        if row_a != row_b:
            for x, y in zip(row_a, row_b):
                if x != y:
                    count += 1
                    most = max(most, abs(x - y))
    return count, most


def recorded(data):
    """Recording makes every load land on the frame after it was asked for, so that a window's
    frames meet the same scenes as a headless run's however fast the machine is."""
    return ["--record", str(data / "recorded.replay")]


def run(command, env, log_line=None):
    result = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=120)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({result.returncode}):\n{result.stderr}")
    if log_line and log_line not in result.stderr:
        sys.exit(f"{' '.join(command)} did not log {log_line!r}:\n{result.stderr}")


def main():
    lantern, assets = sys.argv[1], sys.argv[2]
    if not shutil.which("Xvfb"):
        sys.exit("Xvfb is missing (scripts/bootstrap installs it)")
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    display = os.read(read_fd, 16).decode().strip()
    # A window run of the sanitised build leaks in the system's libraries (D-Bus, the GL driver) at
    # exit whatever the game does; the headless tests watch the game's own memory.
    env = dict(os.environ, DISPLAY=f":{display}", SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0")
    env.pop("LANTERN_RENDERER", None)
    failures = []
    try:
        with tempfile.TemporaryDirectory() as scratch:
            scratch = Path(scratch)
            for name, replay in STATES.items():
                stem = name.replace(" ", "-")
                (scratch / f"{stem}.txt").write_text(replay)
                pictures = {}
                for mode, extra, line in (("headless", ["--headless"], None),
                                          ("software", ["--renderer", "software"], "Renderer: software (asked for by --renderer)"),
                                          ("gpu", ["--renderer", "gpu"], "Renderer: accelerated (asked for by --renderer)")):
                    data = scratch / f"{stem}-{mode}"
                    data.mkdir()
                    (data / "save.bin").write_bytes(started_save())
                    # The window where a player left it at the headless frame's size.
                    (data / "window.json").write_text(WINDOW)
                    picture = scratch / f"{stem}-{mode}.png"
                    run([lantern, "--assets", assets, "--data-dir", str(data), "--replay", str(scratch / f"{stem}.txt"),
                         "--frames", str(FRAMES), "--screenshot", str(picture)] + extra + recorded(data), env, line)
                    pictures[mode] = read_png(picture)
                headless = pictures["headless"]
                count, most = differences(headless, pictures["software"])
                print(f"{name}: software window against headless: {count} colour values differ (by at most {most})")
                if count:
                    failures.append(f"{name}: the software window differs from the headless frame")
                count, most = differences(headless, pictures["gpu"])
                print(f"{name}: GPU window against headless: {count} colour values differ (by at most {most})")
                if most > MOST_LEVELS:
                    failures.append(f"{name}: the GPU window differs from the headless frame by {most} levels")
            # The machine's own choice is said in the log, with its reason.
            data = scratch / "auto"
            data.mkdir()
            run([lantern, "--assets", assets, "--data-dir", str(data), "--frames", str(FRAMES)] + recorded(data), env,
                "Renderer: ")
    finally:
        xvfb.terminate()
        xvfb.wait()
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
