#!/usr/bin/env python3
"""A quick look at rooms while drawing them: composes a room's background, its shown objects and
(with --spots) its hotspot outlines into one SVG and renders it to PNG with rsvg-convert.
Text labels are drawn as SVG text here, which the game's own renderer does not use.

    tools/art/preview.py OUT_DIR ROOM...               a sheet of the rooms, OUT_DIR/sheet.png
    options: --show=PATH   also shows a hidden object (dotted path, e.g. hikidashi0.hikidashiCard0)
             --show=-PATH  hides a shown object
             --spots       outlines the hotspots
             --grey        in greyscale, for the colour-blind check
"""

import pathlib
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import art  # noqa: E402

SIZE = 540


def placed(obj, cx, cy, shown, path):
    """The SVG of an object and its children centred at drawing point (cx, cy)."""
    name = f"{path}{obj.name}"
    if (not obj.active and name not in shown) or f"-{name}" in shown:
        return ""
    x, y, w, h = obj.rect
    left, top = cx + x - w / 2, cy - y - h / 2
    out = ""
    if obj.svg:
        out += (f'<svg x="{left:g}" y="{top:g}" width="{w:g}" height="{h:g}" viewBox="0 0 {w:g} {h:g}" '
                f'opacity="{obj.alpha:g}">{obj.svg}</svg>')
    if obj.text is not None:
        content = obj.text.get("content") or obj.text.get("id", "")
        out += (f'<text x="{cx + x:g}" y="{cy - y:g}" font-size="{obj.text.get("size", 32)}" '
                f'fill="{obj.text.get("color", "#2c3e50")}" text-anchor="middle" dominant-baseline="central" '
                f'font-family="sans-serif" font-weight="bold">{content}</text>')
    for child in obj.children:
        out += placed(child, cx + x, cy - y, shown, f"{name}.")
    return out


def compose(no, shown=(), spots=False):
    drawn = art.room(no)
    body = f'<svg x="0" y="0" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">{drawn.background}</svg>'
    body += "".join(placed(obj, SIZE / 2, SIZE / 2, set(shown), "") for obj in drawn.objects)
    if spots:
        for x, y, w, h in drawn.spots:
            body += (f'<rect x="{SIZE / 2 + x - w / 2:g}" y="{SIZE / 2 - y - h / 2:g}" width="{w:g}" height="{h:g}" '
                     f'fill="none" stroke="#00ff66" stroke-width="2" stroke-dasharray="6 4"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
            f'viewBox="0 0 {SIZE} {SIZE}">{body}</svg>')


def main(argv):
    out_dir = pathlib.Path(argv[0])
    out_dir.mkdir(parents=True, exist_ok=True)
    shown = [arg.split("=", 1)[1] for arg in argv if arg.startswith("--show=")]
    rooms = [int(arg) for arg in argv[1:] if arg.isdigit()]
    columns = min(len(rooms), 4)
    rows = (len(rooms) + columns - 1) // columns
    cells = "".join(
        f'<svg x="{(i % columns) * (SIZE + 10)}" y="{(i // columns) * (SIZE + 10)}" width="{SIZE}" height="{SIZE}">'
        f'{compose(no, shown, "--spots" in argv)}</svg>' for i, no in enumerate(rooms))
    grey = ""
    if "--grey" in argv:
        grey = ('<filter id="grey"><feColorMatrix type="saturate" values="0"/></filter>')
        cells = f'<g filter="url(#grey)">{cells}</g>'
    width, height = columns * (SIZE + 10), rows * (SIZE + 10)
    svg = out_dir / "sheet.svg"
    svg.write_text(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">{grey}'
                   f'<rect width="{width}" height="{height}" fill="#888"/>{cells}</svg>')
    subprocess.run(["rsvg-convert", "-o", str(out_dir / "sheet.png"), str(svg)], check=True)


if __name__ == "__main__":
    main(sys.argv[1:])
