#!/usr/bin/env python3
"""Draws a contact sheet of one language's screens, as the game itself draws them headless: the
title, its quit question, the first help page, the menu, the first answer page's hint and answer
tabs, the egg's close-up with its info line, a later answer tab, and a page of stories 1 and 4. Each
sheet is written with the frames it is made of, at full size, beside it.

    tools/contact_sheet.py LANTERN OUT LANG...   LANTERN is a built game (build/release/src/lantern),
                                                 LANG as --lang takes it (ar, zh_TW, ko, EL, ...)
    tools/contact_sheet.py LANTERN OUT --all     every column of the main table

The screens in the house follow the stories-skipped playthrough (tests/playthrough), so they show
what a player sees at those steps of the first night.
"""

import base64
import json
import pathlib
import sys
import tempfile

from story_sheet import ROOT, page, shot, write_sheet

PLAYTHROUGH = (ROOT / "tests" / "playthrough" / "stories-skipped.replay").read_text().splitlines()
COLUMNS = 5


def until(mark, drop=0):
    """The playthrough's lines before the first that starts with `mark`, less the last `drop`."""
    at = next(i for i, line in enumerate(PLAYTHROUGH) if line.startswith(mark))
    return PLAYTHROUGH[:at - drop]


def answers(lines, tab):
    return lines + ["+120 tap GameMain/Top/MenuBtn", "+30 tap Menu/Bg/Panel/Answer1Btn",
                    f"+30 tap Menu/AnswerBG/Content/Tabs/Tab{tab}", "+30 end"]


HELPED = until("# The egg")
SCREENS = {
    "title": ["+600 tap Title/OtherGames/Close", "+90 end"],
    "quit": ["+600 tap Title/OtherGames/Close", "+60 key Escape", "+40 end"],
    "help": until("+240 tap Menu/Help0") + ["+240 end"],
    "menu": HELPED + ["+30 tap GameMain/Top/MenuBtn", "+40 end"],
    "hint": answers(HELPED, 0),
    "answer": answers(HELPED, 2),
    "closeup": until("# step 0", 1) + ["+40 end"],
    "later": answers(until("# step 5"), 2),
}
STORIES = (1, 4)


def sheet(lantern, out, lang, folder):
    pictures = {name: shot(lantern, folder, f"{name}-{lang}", ["--lang", lang], events) for name, events in SCREENS.items()}
    pictures.update({f"story{n}": page(lantern, n, folder, lang) for n in STORIES})
    for name, picture in pictures.items():
        (out / f"{lang}-{name}.png").write_bytes(base64.b64decode(picture))
    write_sheet(list(pictures.values()), COLUMNS, out / f"{lang}.png", folder)


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    lantern, out = pathlib.Path(argv[1]).resolve(), pathlib.Path(argv[2])
    langs = argv[3:]
    if langs == ["--all"]:
        header = json.loads((ROOT / "assets" / "strings" / "main.json").read_text(encoding="utf-8"))[0]
        langs = [code.strip() for code in header[1:]]
    out.mkdir(parents=True, exist_ok=True)
    for lang in langs:
        with tempfile.TemporaryDirectory() as temp:
            sheet(lantern, out, lang, pathlib.Path(temp))
        print(out / f"{lang}.png")


if __name__ == "__main__":
    main(sys.argv)
