#!/usr/bin/env python3
"""Draws the game's icon, a lit paper lantern against the festival night, in the house's palette:
assets/art/icon.svg (the window's icon, and the scalable icon installed), and its PNG renders at the
desktop's standard sizes in packaging/icons/ (with rsvg-convert, Debian's librsvg2-bin).

    tools/make_icon.py
"""

import math
import pathlib
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from art.style import (INK, LANTERN_GLOW, LANTERN_LIGHT, LANTERN_ORANGE, LANTERN_RED, PLUM, SKY_TOP,  # noqa: E402
                       STAR, VERMILION_DARK, WOOD_DARK, GOLD)

ROOT = pathlib.Path(__file__).resolve().parent.parent
SVG = ROOT / "assets" / "art" / "icon.svg"
PNGS = ROOT / "packaging" / "icons"
SIZES = [16, 24, 32, 48, 64, 128, 256, 512]

CX, CY, RX, RY = 128, 134, 72, 74  # the lantern's paper body


def rib(y):
    """A bamboo rib across the body at height y, bowed a little towards the viewer."""
    half = RX * math.sqrt(max(0.0, 1 - ((y - CY) / RY) ** 2)) - 3
    return f'<path d="M{CX - half:.1f} {y} Q{CX} {y + 7} {CX + half:.1f} {y}" fill="none" stroke="{VERMILION_DARK}" stroke-width="5" stroke-linecap="round" opacity="0.75"/>'


def icon():
    ribs = "".join(rib(y) for y in (84, 109, 134, 159, 184))
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
<defs>
<linearGradient id="night" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{SKY_TOP}"/><stop offset="1" stop-color="{PLUM}"/></linearGradient>
<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="{LANTERN_GLOW}" stop-opacity="0.7"/><stop offset="1" stop-color="{LANTERN_GLOW}" stop-opacity="0"/></radialGradient>
<radialGradient id="light" cx="0.5" cy="0.45" r="0.5"><stop offset="0" stop-color="{LANTERN_LIGHT}"/><stop offset="0.45" stop-color="{LANTERN_ORANGE}"/><stop offset="1" stop-color="{LANTERN_RED}"/></radialGradient>
</defs>
<rect x="8" y="8" width="240" height="240" rx="52" fill="url(#night)" stroke="{INK}" stroke-width="6"/>
<circle cx="52" cy="50" r="5" fill="{STAR}"/><circle cx="206" cy="70" r="4" fill="{STAR}"/><circle cx="196" cy="214" r="3.5" fill="{STAR}" opacity="0.8"/>
<circle cx="{CX}" cy="{CY}" r="118" fill="url(#glow)"/>
<path d="M{CX} 14 V44" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>
<ellipse cx="{CX}" cy="{CY}" rx="{RX}" ry="{RY}" fill="url(#light)" stroke="{INK}" stroke-width="7"/>
{ribs}
<rect x="90" y="42" width="76" height="24" rx="7" fill="{WOOD_DARK}" stroke="{INK}" stroke-width="6"/>
<rect x="98" y="202" width="60" height="22" rx="7" fill="{WOOD_DARK}" stroke="{INK}" stroke-width="6"/>
<path d="M{CX} 224 V240" stroke="{GOLD}" stroke-width="8" stroke-linecap="round"/>
</svg>
'''


def main():
    SVG.write_text(icon())
    PNGS.mkdir(parents=True, exist_ok=True)
    for size in SIZES:
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(PNGS / f"{size}x{size}.png"), str(SVG)],
                       check=True)


if __name__ == "__main__":
    main()
