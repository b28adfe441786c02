#!/usr/bin/env python3
"""Draws the memo pad's two page-sized pictures as PNG: the blank page (faintly ruled paper) and the
hint picture of the mask stall on the second night (transparent but for four symbols, numbered by
dots, that scribbling on the page uncovers). The page size, 360 x 480, fixes the memo file size.

    tools/make_memo_pictures.py
"""

import pathlib
import struct
import zlib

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


SYMBOL_COLOUR = (192, 57, 43, 255)


def symbol(kind, x, y):
    """The four symbols of the hint, each in a 60 x 60 box centred on the origin."""
    if kind == 0:  # a ring
        return 18 * 18 <= x * x + y * y <= 28 * 28
    if kind == 1:  # a triangle, point up
        return -26 <= y <= 22 and abs(x) <= (y + 26) * 0.6
    if kind == 2:  # a square frame
        return max(abs(x), abs(y)) <= 26 and max(abs(x), abs(y)) >= 16
    return abs(x) + abs(y) <= 28 and (abs(x) <= 6 or abs(y) <= 6)  # a cross


def hint(x, y):
    for index in range(4):
        cx, cy = 60 + 80 * index, 200
        if symbol(index, x - cx, cy - y):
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
