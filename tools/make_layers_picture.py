#!/usr/bin/env python3
"""Draws docs/layers.svg, the picture of the code's layers, from the lantern_layer() calls of
src/CMakeLists.txt, so that the picture shows what the build enforces: a box a layer, each row above
the layers it includes, an arrow to each layer it names as below it.

    tools/make_layers_picture.py            writes docs/layers.svg
    tools/make_layers_picture.py --check    only says whether it differs (exit 1), as the tests do
"""

import pathlib
import re
import sys

from outputs import write_or_check

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "docs/layers.svg"
CALL = re.compile(r"lantern_layer\((\w+)\s+(\w+)([^)]*)\)", re.S)
BOX_W, BOX_H, GAP_X, GAP_Y, MARGIN = 120, 40, 30, 60, 20
BACKENDS = {"kel_engine_sdl": "engine/sdl", "kel_engine_web": "engine/web"}


def layers():
    """{target: (label, [targets below])} in the order of the calls; the backends are drawn apart."""
    text = (ROOT / "src/CMakeLists.txt").read_text(encoding="utf-8")
    found = {}
    for target, folder, rest in CALL.findall(text):
        below = rest.split("SOURCES")[0].split()
        below = below[below.index("BELOW") + 1:] if "BELOW" in below else []
        found[target] = (BACKENDS.get(target, folder), [b for b in below if not b.startswith("$")])
    if "lantern_app" in found:  # the app links the backend chosen at configure time
        found["lantern_app"][1].extend(t for t in BACKENDS if t in found)
    for target in BACKENDS:
        if target in found and not found[target][1]:
            found[target][1].append("kel_engine")
    return found


def rows(found):
    """Each layer's row: one above the highest of the layers below it."""
    level = {}

    def depth(target):
        if target not in level:
            level[target] = 1 + max((depth(b) for b in found[target][1] if b in found), default=-1)
        return level[target]

    for target in found:
        depth(target)
    for target in BACKENDS:  # beside the layer that links them, out of the others' way
        if target in level and "lantern_app" in level:
            level[target] = level["lantern_app"] - 1
    out = [[] for _ in range(max(level.values()) + 1)]
    place = {}
    for row, targets in enumerate(out):
        targets.extend(t for t in found if level[t] == row)
        # each row in the order of the mean place of what it includes, so that few arrows cross
        targets.sort(key=lambda t: sum(place.get(b, 0) for b in found[t][1]) / max(len(found[t][1]), 1))
        place.update({t: i - (len(targets) - 1) / 2 for i, t in enumerate(targets)})
    return out[::-1]  # the app on top


def svg(found):
    grid = rows(found)
    width = max(len(r) for r in grid) * (BOX_W + GAP_X) - GAP_X + 2 * MARGIN
    height = len(grid) * (BOX_H + GAP_Y) - GAP_Y + 2 * MARGIN
    at = {}
    for y, row in enumerate(grid):
        left = (width - (len(row) * (BOX_W + GAP_X) - GAP_X)) / 2
        for x, target in enumerate(row):
            at[target] = (left + x * (BOX_W + GAP_X), MARGIN + y * (BOX_H + GAP_Y))
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width:g}" height="{height:g}" '
             f'viewBox="0 0 {width:g} {height:g}" font-family="sans-serif" font-size="15">',
             '<defs><marker id="a" viewBox="0 0 10 10" refX="10" refY="5" markerWidth="7" markerHeight="7" '
             'orient="auto"><path d="M0 0L10 5L0 10z" fill="#555"/></marker></defs>',
             f'<rect width="{width:g}" height="{height:g}" fill="#fff"/>']
    for target, (_, below) in found.items():
        x, y = at[target]
        for lower in below:
            if lower in at:
                lx, ly = at[lower]
                parts.append(f'<line x1="{x + BOX_W / 2:g}" y1="{y + BOX_H:g}" x2="{lx + BOX_W / 2:g}" y2="{ly:g}" '
                             'stroke="#555" stroke-width="1.5" marker-end="url(#a)"/>')
    for target, (label, _) in found.items():
        x, y = at[target]
        fill = "#f3e3c3" if target in BACKENDS else "#fdf6e3"
        parts.append(f'<rect x="{x:g}" y="{y:g}" width="{BOX_W}" height="{BOX_H}" rx="6" fill="{fill}" '
                     'stroke="#8a5a20" stroke-width="1.5"/>')
        parts.append(f'<text x="{x + BOX_W / 2:g}" y="{y + BOX_H / 2 + 5:g}" text-anchor="middle">{label}</text>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main():
    return write_or_check("make_layers_picture.py", {OUT.relative_to(ROOT): svg(layers())})


if __name__ == "__main__":
    sys.exit(main())
