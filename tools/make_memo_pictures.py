#!/usr/bin/env python3
"""Draws the memo pad's two page-sized pictures as PNG: the blank page (faintly ruled paper) and the
hint picture of the mask stall on the second night (transparent but for four symbols, numbered by
dots, that scribbling on the page uncovers: the pictures of the wheels of the lock they open).
The page size, 360 x 480, fixes the memo file size.

    tools/make_memo_pictures.py
"""

import pathlib
import struct
import sys
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from art.east_north import MEMO_COLOUR, MEMO_SYMBOLS  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
WIDTH, HEIGHT = 360, 480


def png(path, pixel):
    """`pixel(x, y)` gives (r, g, b, a) with y counted from the top."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(WIDTH)) for y in range(HEIGHT))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    path.write_bytes(data)


def paper(x, y):
    if y % 32 == 31 and 12 <= x < WIDTH - 12:
        return (214, 226, 240, 255)
    return (255, 253, 246, 255)


SYMBOL_COLOUR = tuple(int(MEMO_COLOUR[i:i + 2], 16) for i in (1, 3, 5)) + (255,)


def symbol(kind, x, y):
    """Whether (x, y), y down from the symbol's centre, is inside symbol `kind`: the symbols are
    polygons filled even-odd, the same shapes that lock 70's wheels show."""
    inside = False
    for ring in MEMO_SYMBOLS[kind]:
        for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1]):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                inside = not inside
    return inside


def hint(x, y):
    for index in range(4):
        cx, cy = 60 + 80 * index, 200
        if symbol(index, x - cx, y - cy):
            return SYMBOL_COLOUR
        # the order: index + 1 dots under each symbol
        for dot in range(index + 1):
            dx = cx - 8 * index + 16 * dot
            if (x - dx) ** 2 + (y - 250) ** 2 <= 25:
                return SYMBOL_COLOUR
    return (0, 0, 0, 0)


def main():
    out = ROOT / "assets/art/memo"
    out.mkdir(parents=True, exist_ok=True)
    png(out / "page.png", paper)
    png(out / "hint.png", hint)


if __name__ == "__main__":
    main()
