#!/usr/bin/env python3
"""A house-banner server for development and tests, on 127.0.0.1 only.

    tools/banner_server.py [PORT]     (0 or nothing: any free port; the port is printed as "PORT n")

The first step of the request path chooses how the server answers, so one server serves every case:
point the game at http://127.0.0.1:PORT/MODE/ (its banner endpoint adds "adv/unity/").

    ok            a description and a picture
    no-banner, no-google, no-url    a description without that key
    empty-google  a description whose "google" link is empty
    error300      a description with "ERROR_NO": 300
    list          a JSON list instead of an object
    http500       HTTP status 500
    stall         answers only after 30 seconds (past the game's time-out)
    huge          a body of 2 MiB without a Content-Length
    redirect-file a redirect to a file: address
    bad-picture   a picture that is not one
    big-picture   a picture of 3000 x 10 pixels
    slow-picture  a picture that takes a second to come
    nested        a description of 1 MiB of nested lists
    redirect301, redirect302, redirect303   the description's POST is sent on to "ok"
    largest-picture   the largest picture allowed: 2048 x 2048, 16 bits a channel with alpha
    wide-picture      a picture of 2049 x 10 pixels
    vast-picture      a PNG of 30000 x 30000 black pixels in 2.6 MB
    lying-picture     a small PNG whose data chunk claims 128 MiB
    xcf-picture       a GIMP picture claiming 30000 x 30000 pixels
    gif-picture       a GIF of one pixel

The description is only served to a POST, so a redirect that turns it into a GET fails.
The hostile pictures are made here (the large ones when first asked for) rather than kept as files.
"""
import functools
import json
import struct
import sys
import time
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def chunk(kind, data, length=None):
    """A PNG chunk; `length` overrides the true length of the data."""
    body = kind + data
    size = len(data) if length is None else length
    return struct.pack(">I", size) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_file(width, height, data, depth=8, colour=2):
    """A PNG of the compressed rows `data`; colour 2 is RGB, 6 RGBA."""
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)
    return PNG_SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def png(width, height, pixel):
    """A PNG of RGB pixels from pixel(x, y) -> (r, g, b)."""
    rows = b"".join(b"\x00" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))
    return png_file(width, height, zlib.compress(rows))


def banner_pixel(x, y):
    """A night sky with a row of glowing lanterns: the other game this banner advertises."""
    r, g, b = 20 + y // 3, 24 + y // 4, 60 + y // 2
    for k in range(6):
        cx, cy = 45 + k * 82, 50
        d = ((x - cx) ** 2 + ((y - cy) * 1.3) ** 2) ** 0.5
        if d < 26:
            glow = 1 - d / 26
            r, g, b = min(255, int(200 + 55 * glow)), min(255, int(90 + 140 * glow)), int(40 + 60 * glow)
    return r, g, b


BANNER = png(500, 100, banner_pixel)
BIG = png(3000, 10, lambda x, y: (200, 80, 40))
WIDE = png(2049, 10, lambda x, y: (40, 80, 200))


@functools.lru_cache(None)
def largest_picture():
    """2048 x 2048 RGBA at 16 bits a channel: bands of a gradient, the heaviest legal decode."""
    side = 2048
    bands = []
    for band in range(32):
        row = bytearray(b"\x00")
        for x in range(side):
            row += struct.pack(">HHHH", x * 32, band * 2048, 65535 - x * 32, 65535)
        bands.append(bytes(row))
    rows = b"".join(bands[y * 32 // side] for y in range(side))
    return png_file(side, side, zlib.compress(rows, 6), depth=16, colour=6)


@functools.lru_cache(None)
def vast_picture():
    """A real 30000 x 30000 black RGB picture: 2.7 GB of rows in 2.6 MB.

    The rows are all zero bytes, so one compressed block of zeros is repeated (each is flushed on
    its own, so blocks do not refer to each other) and the checksum of n zero bytes is (n << 16) | 1."""
    side = 30000
    total = side * (1 + side * 3)
    block = 1 << 20

    def deflated_zeros(count):
        compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
        return compressor.compress(bytes(count)) + compressor.flush(zlib.Z_FULL_FLUSH)

    final_empty_block = b"\x01\x00\x00\xff\xff"
    stream = deflated_zeros(block) * (total // block) + deflated_zeros(total % block) + final_empty_block
    adler = (((total % 65521) << 16) | 1)
    return png_file(side, side, b"\x78\xda" + stream + struct.pack(">I", adler))


def lying_picture():
    """A small picture whose data chunk says it holds 128 MiB."""
    width, height = 120, 24
    rows = b"".join(b"\x00" + bytes(c for x in range(width) for c in banner_pixel(x * 4, y * 4)) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (PNG_SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9), length=128 << 20) +
            chunk(b"IEND", b""))


LYING = lying_picture()
# GIMP's own format: magic, 30000 x 30000 RGB, no properties, no layers, no channels.
XCF = b"gimp xcf file\x00" + struct.pack(">IIIIIII", 30000, 30000, 0, 0, 0, 0, 0)
# A GIF of one white pixel.
GIF = (b"GIF89a" + struct.pack("<HHBBB", 1, 1, 0x80, 0, 0) + b"\x00\x00\x00\xff\xff\xff" +
       b"," + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + b"\x02\x02\x44\x01\x00;")
# 1 MiB of lists in lists: a parser that recurses or stalls on depth shows it here.
NESTED = b"[" * (1 << 19) + b"]" * (1 << 19)
PICTURES = {"bad-picture": lambda: b"this is not a picture", "big-picture": lambda: BIG,
            "wide-picture": lambda: WIDE, "largest-picture": largest_picture, "vast-picture": vast_picture,
            "lying-picture": lambda: LYING, "xcf-picture": lambda: XCF, "gif-picture": lambda: GIF}
DESCRIPTION = {"banner": "banner.png",
               "google": "https://play.google.com/store/apps/details?id=com.quillmark.moonlitinn",
               "url": "https://www.quillmark.example/moonlit-inn"}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def mode(self):
        return self.path.lstrip("/").split("/", 1)[0]

    def end_headers(self):
        # A web page may read the answers, as from the maker's server (the game's page is elsewhere).
        self.send_header("Access-Control-Allow-Origin", "*")
        super().end_headers()

    def send(self, status, body, kind="application/json", length=True):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, status, location):
        self.send_response(status)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_POST(self):
        length = int(self.headers.get("Content-Length", 0))
        self.rfile.read(length)
        mode = self.mode()
        description = dict(DESCRIPTION)
        if mode.startswith("no-"):
            description.pop(mode[3:], None)
        elif mode == "empty-google":
            description["google"] = ""
        elif mode == "error300":
            description["ERROR_NO"] = 300
        if mode == "list":
            return self.send(200, b"[1, 2]")
        if mode == "http500":
            return self.send(500, b'{"ERROR_NO": 500}')
        if mode == "stall":
            time.sleep(30)
        if mode == "huge":
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.end_headers()
            chunk = b" " * 65536
            for _ in range(32):
                self.wfile.write(chunk)
            return None
        if mode == "redirect-file":
            return self.redirect(302, "file:///etc/hostname")
        if mode.startswith("redirect"):
            return self.redirect(int(mode[len("redirect"):]), "/ok/" + self.path.lstrip("/").split("/", 1)[1])
        if mode == "nested":
            return self.send(200, NESTED)
        return self.send(200, json.dumps(description).encode())

    def do_GET(self):
        mode = self.mode()
        if not self.path.split("?")[0].endswith("/banner.png"):
            return self.send(404, b"", "text/plain")
        if mode in PICTURES:
            return self.send(200, PICTURES[mode](), "image/png")
        if mode == "slow-picture":
            time.sleep(1.0)
        return self.send(200, BANNER, "image/png")


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 0
    server = ThreadingHTTPServer(("127.0.0.1", port), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
