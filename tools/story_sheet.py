#!/usr/bin/env python3
"""Draws docs/stories.png: one page of each of the nine stories, as the game itself draws it.

    tools/story_sheet.py LANTERN [OUT]   LANTERN is a built game (build/release/src/lantern)

Each story is played headless with a replay of taps on the story window (`--story N --replay`),
and the frame after its last tap is kept; the nine frames are set side by side at half size.
"""

import base64
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
# Taps before the page shown, for stories 1 to 9: a page where the cast is on the stage.
TAPS = [14, 3, 3, 3, 3, 4, 10, 8, 5]
FIRST_TAP, TAP_EVERY, READ = 120, 40, 150  # frames: the fade-in, then a tap, then time to type the page
WIDTH, HEIGHT, COLUMNS = 270, 480, 3


def page(lantern, story, folder):
    replay = folder / f"story{story}.txt"
    taps = TAPS[story - 1]
    events = [f"{FIRST_TAP + TAP_EVERY * k} tap 270 200" for k in range(taps)]
    events.append(f"{FIRST_TAP + TAP_EVERY * taps + READ} end")
    replay.write_text("\n".join(events) + "\n")
    shot = folder / f"story{story}.png"
    subprocess.run([str(lantern), "--headless", "--story", str(story), "--replay", str(replay), "--lang", "en",
                    "--screenshot", str(shot), "--data-dir", str(folder)], check=True, stdout=subprocess.DEVNULL)
    return base64.b64encode(shot.read_bytes()).decode()


def main(argv):
    lantern = pathlib.Path(argv[1])
    out = pathlib.Path(argv[2]) if len(argv) > 2 else ROOT / "docs" / "stories.png"
    with tempfile.TemporaryDirectory() as temp:
        folder = pathlib.Path(temp)
        pictures = []
        for story in range(1, 10):
            x, y = (story - 1) % COLUMNS * WIDTH, (story - 1) // COLUMNS * HEIGHT
            pictures.append(f'<image x="{x}" y="{y}" width="{WIDTH}" height="{HEIGHT}" '
                            f'href="data:image/png;base64,{page(lantern, story, folder)}"/>')
        rows = (9 + COLUMNS - 1) // COLUMNS
        sheet = folder / "sheet.svg"
        sheet.write_text(f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH * COLUMNS}" height="{HEIGHT * rows}">'
                         + "".join(pictures) + "</svg>")
        subprocess.run(["rsvg-convert", "-o", str(out), str(sheet)], check=True)


if __name__ == "__main__":
    main(sys.argv)
