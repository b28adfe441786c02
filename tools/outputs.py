"""The files a tool writes from its data, which are committed: written when they differ, or, with
--check on the command line, only named (exit 1), as the tests run the tools."""

import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent


def write_or_check(tool, outputs):
    """`outputs` maps paths relative to the repository to their text; returns the exit status."""
    check = "--check" in sys.argv[1:]
    stale = []
    for relative, text in outputs.items():
        path = ROOT / relative
        if path.exists() and path.read_text(encoding="utf-8") == text:
            continue
        stale.append(str(relative))
        if not check:
            path.write_text(text, encoding="utf-8")
    if check and stale:
        print(f"out of date (run tools/{tool}): " + ", ".join(stale))
        return 1
    return 0
