#!/usr/bin/env python3
"""Draws docs/languages.png: the title and a page of the first story in seven languages of seven
scripts, as the game itself draws them, the titles in the top row and the pages under them.

    tools/language_sheet.py LANTERN [OUT]   LANTERN is a built game (build/release/src/lantern)
"""

import pathlib
import sys
import tempfile

from story_sheet import ROOT, page, shot, write_sheet

# As `--lang` takes them: a system locale, or a game column code where no locale leads to it.
LANGUAGES = ["ja", "ar", "HI", "th", "ko", "ru", "zh_TW"]
# The first start shows the maker's other games over the title: close them, let the title settle.
TITLE = ["400 tap Title/OtherGames/Close", "520 end"]


def main(argv):
    lantern = pathlib.Path(argv[1])
    out = pathlib.Path(argv[2]) if len(argv) > 2 else ROOT / "docs" / "languages.png"
    with tempfile.TemporaryDirectory() as temp:
        folder = pathlib.Path(temp)
        titles = [shot(lantern, folder, f"title-{lang}", ["--lang", lang], TITLE) for lang in LANGUAGES]
        pages = [page(lantern, 1, folder, lang) for lang in LANGUAGES]
        write_sheet(titles + pages, len(LANGUAGES), out, folder)


if __name__ == "__main__":
    main(sys.argv)
