#!/usr/bin/env python3
"""Takes the screenshots of the AppStream metainfo (packaging/screenshots/) from the game itself,
drawn headless: the title, the festival a few steps into the first night, and a story page.

    tools/make_screenshots.py LANTERN   LANTERN is a built game (build/release/src/lantern)
"""

import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "packaging" / "screenshots"
PLAYTHROUGH = ROOT / "tests" / "playthrough" / "stories-skipped.replay"


def shot(lantern, folder, name, events, arguments=()):
    replay = folder / f"{name}.replay"
    replay.write_text("\n".join(events) + "\n")
    data = folder / name
    data.mkdir()
    subprocess.run([str(lantern), "--headless", "--lang", "en", *arguments, "--replay", str(replay),
                    "--screenshot", str(OUT / f"{name}.png"), "--data-dir", str(data)], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def until(mark):
    """The playthrough's lines up to the comment `mark`."""
    lines = PLAYTHROUGH.read_text().splitlines()
    return lines[:next(i for i, line in enumerate(lines) if line.startswith(mark))]


def main(argv):
    lantern = pathlib.Path(argv[1]).resolve()
    OUT.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as temp:
        folder = pathlib.Path(temp)
        shot(lantern, folder, "title", ["+600 tap Title/OtherGames/Close", "+90 end"])
        shot(lantern, folder, "house", until("# step 1") + ["+60 end"])
        shot(lantern, folder, "story", [f"{120 + 40 * k} tap 270 200" for k in range(14)] + ["830 end"],
             ["--story", "1"])


if __name__ == "__main__":
    main(sys.argv)
