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
"""
import json
import struct
import sys
import time
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def png(width, height, pixel):
    """A PNG of RGB pixels from pixel(x, y) -> (r, g, b)."""
    rows = b"".join(b"\x00" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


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
DESCRIPTION = {"banner": "banner.png",
               "google": "https://play.google.com/store/apps/details?id=com.quillmark.moonlitinn",
               "url": "https://www.quillmark.example/moonlit-inn"}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def mode(self):
        return self.path.lstrip("/").split("/", 1)[0]

    def send(self, status, body, kind="application/json", length=True):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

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
            self.send_response(302)
            self.send_header("Location", "file:///etc/hostname")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        return self.send(200, json.dumps(description).encode())

    def do_GET(self):
        mode = self.mode()
        if not self.path.split("?")[0].endswith("/banner.png"):
            return self.send(404, b"", "text/plain")
        if mode == "bad-picture":
            return self.send(200, b"this is not a picture", "image/png")
        if mode == "big-picture":
            return self.send(200, BIG, "image/png")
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
