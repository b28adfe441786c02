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


def shot(lantern, folder, name, arguments, events):
    """A headless frame of the game after the replay `events`, as a PNG's base64 text."""
    replay = folder / f"{name}.txt"
    replay.write_text("\n".join(events) + "\n")
    picture = folder / f"{name}.png"
    data = folder / name
    data.mkdir()
    subprocess.run([str(lantern), "--headless", *arguments, "--replay", str(replay), "--screenshot", str(picture),
                    "--data-dir", str(data)], check=True, stdout=subprocess.DEVNULL)
    return base64.b64encode(picture.read_bytes()).decode()


def page(lantern, story, folder, lang="en"):
    taps = TAPS[story - 1]
    events = [f"{FIRST_TAP + TAP_EVERY * k} tap 270 200" for k in range(taps)]
    events.append(f"{FIRST_TAP + TAP_EVERY * taps + READ} end")
    return shot(lantern, folder, f"story{story}-{lang}", ["--story", str(story), "--lang", lang], events)


def write_sheet(pictures, columns, out, folder):
    """Sets the base64 PNGs side by side, `columns` a row, at WIDTH x HEIGHT each, into `out`."""
    images = [f'<image x="{i % columns * WIDTH}" y="{i // columns * HEIGHT}" width="{WIDTH}" height="{HEIGHT}" '
              f'href="data:image/png;base64,{picture}"/>' for i, picture in enumerate(pictures)]
    rows = (len(pictures) + columns - 1) // columns
    sheet = folder / "sheet.svg"
    sheet.write_text(f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH * columns}" height="{HEIGHT * rows}">'
                     + "".join(images) + "</svg>")
    subprocess.run(["rsvg-convert", "-o", str(out), str(sheet)], check=True)


def main(argv):
    lantern = pathlib.Path(argv[1])
    out = pathlib.Path(argv[2]) if len(argv) > 2 else ROOT / "docs" / "stories.png"
    with tempfile.TemporaryDirectory() as temp:
        folder = pathlib.Path(temp)
        write_sheet([page(lantern, story, folder) for story in range(1, 10)], COLUMNS, out, folder)


if __name__ == "__main__":
    main(sys.argv)
