#!/usr/bin/env python3
"""Takes the screenshots of the README and docs/ (docs/*.png) and of the AppStream metainfo
(packaging/screenshots/) from the game itself, drawn headless in English: the title, the festival in
the first night with items in the bar, an item's close-up, the memo pad with a drawing, a story
page, the title with the house banner from tools/banner_server.py, the engine's sample scene and the
text samples. The stories' and languages' contact sheets
have tools of their own (tools/story_sheet.py, tools/language_sheet.py), as does the map
(tools/make_house.py).

    tools/make_screenshots.py LANTERN   LANTERN is a built game (build/release/src/lantern)
"""

import contextlib
import pathlib
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

ROOT = pathlib.Path(__file__).resolve().parent.parent
DOCS = ROOT / "docs"
PACKAGING = ROOT / "packaging" / "screenshots"
PLAYTHROUGH = ROOT / "tests" / "playthrough" / "stories-skipped.replay"


def shot(lantern, folder, out, events, arguments=()):
    replay = folder / f"{out.stem}.replay"
    replay.write_text("\n".join(events) + "\n")
    data = folder / out.stem
    data.mkdir()
    subprocess.run([str(lantern), "--headless", "--lang", "en", *arguments, "--replay", str(replay),
                    "--screenshot", str(out), "--data-dir", str(data)], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def until(mark):
    """The playthrough's lines up to the comment `mark`."""
    lines = PLAYTHROUGH.read_text().splitlines()
    return lines[:next(i for i, line in enumerate(lines) if line.startswith(mark))]


def scene(name, frames):
    return [f"{frames} end"], ["--scene", name]


@contextlib.contextmanager
def banner_server():
    """The test banner server on a free port of this machine; yields its banner's address."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    server = subprocess.Popen([sys.executable, str(ROOT / "tools" / "banner_server.py"), str(port)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        address = f"http://127.0.0.1:{port}/ok/"
        for _ in range(200):  # until it answers, its pictures made
            try:
                urllib.request.urlopen(urllib.request.Request(address + "adv/unity/", data=b""), timeout=1).close()
                break
            except OSError:
                time.sleep(0.05)
        yield address
    finally:
        server.terminate()
        server.wait()


def main(argv):
    lantern = pathlib.Path(argv[1]).resolve()
    PACKAGING.mkdir(parents=True, exist_ok=True)
    in_play = until("# step 9") + ["+60 end"]
    strokes = ["+30 tap GameMain/Top/MemoBtn", "+40 tap MemoPad/Panel/Tool0", "+20 tap MemoPad/Panel/PenSelect/Pen2"]
    strokes += [f"+30 drag {x0} {y0} {x1} {y1} 20" for x0, y0, x1, y1 in
                ((150, 600, 390, 600), (150, 600, 270, 420), (390, 600, 270, 420), (200, 360, 340, 360))]
    shots = {
        "title": (["+600 tap Title/OtherGames/Close", "+90 end"], ()),
        "play": (in_play, ()),
        "closeup": (in_play[:-1] + ["+20 tap GameMain/ItemBar/Slots/Slot0", "+20 tap GameMain/ItemBar/Slots/Slot0",
                                    "+60 end"], ()),
        "memo": (until("# step 1") + strokes + ["+40 end"], ()),
        "story": ([f"{120 + 40 * k} tap 270 200" for k in range(14)] + ["830 end"], ["--story", "1"]),
        "sample-scene": scene("EngineSample", 90),
        "text-samples": scene("TextSamples", 30),
    }
    with tempfile.TemporaryDirectory() as temp, banner_server() as banner:
        # The banner comes over the network in real time, while headless frames run quicker than that.
        shots["banner"] = (["+600 tap Title/OtherGames/Close", "+20000 end"], ["--banner-server", banner])
        folder = pathlib.Path(temp)
        for name, (events, arguments) in shots.items():
            shot(lantern, folder, DOCS / f"{name}.png", events, arguments)
    for name, source in (("title", "title"), ("house", "play"), ("story", "story")):
        shutil.copyfile(DOCS / f"{source}.png", PACKAGING / f"{name}.png")


if __name__ == "__main__":
    main(sys.argv)
