"""Finished drawings of the south and west of the house (see __init__ for the contract): the
shooting-gallery side with the back room, chest C, the sauce stall and its bird, the candy apples
and the gallery; the shrine approach with the lantern tower, the bakery tent, its oven and trays and
the shrine; chest B of the storehouse; and the locks whose clues are in these rooms. ROOMS maps a
room number to a function that returns its Room.

Each lock's wheel pictures are the very picture functions its clue room draws, so the clue and the
wheels always match.
"""

import math
import pathlib

from . import Obj, Room
from . import style as s
from .style import INK, circle, ellipse, line, path, place, poly, rect, spot, star_shape, stroke

SIZE = s.SIZE
ROOMS = {}


def drawing(no):
    """Registers the decorated function as the drawing of room `no`."""
    def register(function):
        ROOMS[no] = function
        return function
    return register


def text(name, x, y, w, h, content, size, colour=INK, **options):
    """A text label over the drawing rectangle (x, y, w, h)."""
    return Obj(name, spot(x, y, w, h), text={"content": content, "size": size, "color": colour}, **options)


def tag(cx, cy, count, w=None, rows=None):
    """A little paper tag with `count` order dots: the place of a picture in its clue."""
    rows = rows or (1 if count <= 3 else 2)
    per_row = (count + rows - 1) // rows
    w = w or max(34, per_row * 17 + 14)
    h = 30 if rows == 1 else 50
    out = rect(cx - w / 2, cy - h / 2, w, h, s.PAPER, 6, 3)
    for row in range(rows):
        n = min(per_row, count - row * per_row)
        out += s.order_dots(cx, cy + (row - (rows - 1) / 2) * 18, n, 5)
    return out


def dark(opacity=0.78, glows=()):
    """The shadow over a view that is still unlit: a dark veil with a few faint lights in it."""
    def draw(w, h):
        out = rect(0, 0, w, h, "#0b0816", outline=0, opacity=opacity)
        for cx, cy in glows:
            out += s.glow(cx, cy, 40, s.MOON, 0.05, 2)
        return out
    return draw


def night(seed, horizon=330, top=s.SKY_TOP, bottom=s.PLUM, moon=None):
    """A night sky over flat ground, for the outdoor rooms."""
    out = s.sky(top, bottom, f"sky{seed}") + s.stars(seed, 26, horizon - 60)
    if moon:
        out += s.moon(*moon)
    return out + s.ground(horizon)


# Items lying in the drawers, drawn like their inventory pictures.

def gun(w, h):
    out = rect(w * 0.08, h * 0.36, w * 0.74, h * 0.16, s.WOOD, 4)
    out += rect(w * 0.78, h * 0.38, w * 0.16, h * 0.1, s.IRON, 2, 3)
    out += poly([(w * 0.14, h * 0.5), (w * 0.36, h * 0.5), (w * 0.3, h * 0.8), (w * 0.1, h * 0.8)], s.WOOD_DARK)
    return out + stroke(f"M{w * 0.36:g} {h * 0.52:g} Q{w * 0.44:g} {h * 0.66:g} {w * 0.34:g} {h * 0.66:g}", 3)


def cork(w, h):
    top, bottom = w * 0.3, w * 0.22
    out = poly([(w / 2 - top, h * 0.25), (w / 2 + top, h * 0.25), (w / 2 + bottom, h * 0.8),
                (w / 2 - bottom, h * 0.8)], "#c99a62")
    out += ellipse(w / 2, h * 0.25, top, h * 0.07, "#e2bd87", 3)
    return out + "".join(circle(w * fx, h * fy, 2.5, "#8a6238", 0) for fx, fy in ((0.4, 0.45), (0.58, 0.58), (0.47, 0.7)))


def corks(w, h):
    """The three corks laid out on the gallery counter."""
    return "".join(place(w * k / 3, 0, w / 3, h, cork) for k in range(3))


def sauce(w, h):
    out = rect(w * 0.42, h * 0.08, w * 0.16, h * 0.14, s.VERMILION, 3, 3)
    out += path(f"M{w * 0.42:g} {h * 0.22:g} L{w * 0.3:g} {h * 0.36:g} V{h * 0.9:g} H{w * 0.7:g} V{h * 0.36:g} "
                f"L{w * 0.58:g} {h * 0.22:g} Z", "#6b3516")
    return out + rect(w * 0.3, h * 0.5, w * 0.4, h * 0.22, s.GOLD, 0, 3)


def salt(w, h):
    out = path(f"M{w * 0.32:g} {h * 0.3:g} Q{w / 2:g} {h * 0.1:g} {w * 0.68:g} {h * 0.3:g} Z", s.STONE)
    out += rect(w * 0.3, h * 0.3, w * 0.4, h * 0.58, s.WHITE, 8)
    out += rect(w * 0.34, h * 0.48, w * 0.32, h * 0.16, s.WATER, 0, 0)
    return out + "".join(circle(w * fx, h * 0.22, 2, INK, 0) for fx in (0.44, 0.5, 0.56))


def flour(w, h):
    out = path(f"M{w * 0.24:g} {h * 0.22:g} H{w * 0.76:g} L{w * 0.82:g} {h * 0.88:g} H{w * 0.18:g} Z", s.WHITE)
    out += ellipse(w / 2, h * 0.22, w * 0.26, h * 0.05, s.PAPER_SHADE, 3)
    out += circle(w / 2, h * 0.56, w * 0.13, s.LANTERN_ORANGE, 3)
    return out + line(w / 2, h * 0.49, w / 2, h * 0.63, 3, s.WHITE) + line(w * 0.43, h * 0.56, w * 0.57, h * 0.56, 3, s.WHITE)


def pick(w, h):
    out = rect(w * 0.46, h * 0.52, w * 0.1, h * 0.36, s.WOOD, 4)
    return out + poly([(w * 0.49, h * 0.08), (w * 0.53, h * 0.08), (w * 0.54, h * 0.52), (w * 0.48, h * 0.52)], s.STONE, 3)


def cannon(w, h):
    out = path(f"M{w * 0.16:g} {h * 0.5:g} L{w * 0.78:g} {h * 0.24:g} L{w * 0.86:g} {h * 0.42:g} "
               f"L{w * 0.24:g} {h * 0.7:g} Z", "#2f3a55")
    out += circle(w * 0.88, h * 0.3, w * 0.05, INK, 0)
    out += circle(w * 0.36, h * 0.7, w * 0.15, s.WOOD) + circle(w * 0.36, h * 0.7, w * 0.05, s.GOLD, 3)
    return out + stroke(f"M{w * 0.16:g} {h * 0.52:g} q-{w * 0.08:g} {h * 0.02:g} -{w * 0.1:g} -{h * 0.1:g}", 3, s.GOLD)


# Clue pictures: functions (w, h) -> SVG, listed by wheel value.

def barrel_crest(kind):
    """Lock 58: the crests painted on the sauce barrels (wave, mountain, ring, diamond)."""
    colours = [s.WATER, s.LEAF, s.VERMILION, s.GOLD]

    def draw(w, h):
        r = min(w, h) / 2 - 4
        cx, cy = w / 2, h / 2
        out = circle(cx, cy, r, s.PAPER)
        c = colours[kind]
        if kind == 0:
            for dy in (-0.35, 0, 0.35):
                out += stroke(f"M{cx - r * 0.62:g} {cy + dy * r:g} q{r * 0.31:g} -{r * 0.3:g} {r * 0.62:g} 0 "
                              f"t{r * 0.62:g} 0", 6, c)
        elif kind == 1:
            out += poly([(cx - r * 0.7, cy + r * 0.45), (cx - r * 0.2, cy - r * 0.5), (cx + r * 0.05, cy - r * 0.05),
                         (cx + r * 0.3, cy - r * 0.35), (cx + r * 0.72, cy + r * 0.45)], c)
        elif kind == 2:
            out += circle(cx, cy, r * 0.6, "none") + circle(cx, cy, r * 0.6, c, 0) + circle(cx, cy, r * 0.3, s.PAPER)
        else:
            out += poly([(cx, cy - r * 0.68), (cx + r * 0.55, cy), (cx, cy + r * 0.68), (cx - r * 0.55, cy)], c)
        return out
    return draw


BARREL_CRESTS = [barrel_crest(k) for k in range(4)]
LOCK58 = [3, 1, 0, 2]

# Lock 59: the tower lanterns, told apart by colour and by shape.
LANTERN_KINDS = [("round", s.LANTERN_RED), ("tall", "#3f7fd0"), ("diamond", s.GOLD), ("gourd", s.LEAF)]


def tower_lantern(kind, lit=True):
    shape, colour = LANTERN_KINDS[kind]
    fill = colour if lit else s.UNLIT

    def draw(w, h):
        cx, cy = w / 2, h / 2
        out = s.glow(cx, cy, min(w, h) * 0.55, s.LANTERN_GLOW, 0.14) if lit else ""
        out += line(cx, 2, cx, h * 0.16, 3)
        if shape == "round":
            body = ellipse(cx, cy, w * 0.36, h * 0.3, fill)
        elif shape == "tall":
            body = rect(cx - w * 0.22, h * 0.18, w * 0.44, h * 0.66, fill, 10)
        elif shape == "diamond":
            body = poly([(cx, h * 0.16), (cx + w * 0.38, cy), (cx, h * 0.86), (cx - w * 0.38, cy)], fill)
        else:
            body = circle(cx, h * 0.34, w * 0.2, fill) + circle(cx, h * 0.64, w * 0.3, fill)
        out += body
        if lit:
            out += ellipse(cx - w * 0.08, cy - h * 0.04, w * 0.08, h * 0.12, s.LANTERN_LIGHT, 0, 0.5)
        out += rect(cx - w * 0.14, h * 0.13, w * 0.28, h * 0.06, INK, 2, 0)
        return out + rect(cx - w * 0.14, h * 0.84, w * 0.28, h * 0.06, INK, 2, 0)
    return draw


TOWER_LANTERNS = [tower_lantern(k) for k in range(4)]
LOCK59 = [2, 3, 0, 1]


def target(kind):
    """Lock 63: the three gallery targets (a bullseye, a star, a daruma doll)."""
    def draw(w, h):
        cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 4
        if kind == 0:
            return circle(cx, cy, r, s.WHITE) + circle(cx, cy, r * 0.68, s.VERMILION, 3) + \
                circle(cx, cy, r * 0.38, s.WHITE, 3) + circle(cx, cy, r * 0.14, s.VERMILION, 0)
        if kind == 1:
            return star_shape(cx, cy + r * 0.06, r, s.GOLD, 5, 0.48)
        body = ellipse(cx, cy + r * 0.08, r * 0.82, r * 0.92, s.LANTERN_RED)
        face = ellipse(cx, cy - r * 0.12, r * 0.5, r * 0.4, s.PAPER, 3)
        eyes = circle(cx - r * 0.2, cy - r * 0.14, r * 0.09, INK, 0) + circle(cx + r * 0.2, cy - r * 0.14, r * 0.09, INK, 0)
        return body + face + eyes + stroke(f"M{cx - r * 0.3:g} {cy + r * 0.5:g} H{cx + r * 0.3:g}", 4, s.GOLD)
    return draw


TARGETS = [target(k) for k in range(3)]


def wall_picture(kind):
    """Lock 64: the framed pictures of the back room (moon, mountain, fireworks)."""
    def draw(w, h):
        out = rect(2, 2, w - 4, h - 4, s.WOOD_DARK, 4) + rect(9, 9, w - 18, h - 18, "#273056", 2, 3)
        cx, cy, r = w / 2, h / 2, min(w, h) * 0.3
        if kind == 0:
            out += circle(cx, cy, r, s.MOON, 3) + circle(cx + r * 0.45, cy - r * 0.2, r * 0.82, "#273056", 0)
        elif kind == 1:
            out += poly([(cx - r * 1.3, cy + r), (cx, cy - r * 0.9), (cx + r * 1.3, cy + r)], s.STONE)
            out += poly([(cx - r * 0.42, cy - r * 0.3), (cx, cy - r * 0.9), (cx + r * 0.42, cy - r * 0.3),
                         (cx + r * 0.14, cy - r * 0.15), (cx - r * 0.14, cy - r * 0.28)], s.WHITE, 3)
        else:
            for k in range(8):
                angle = math.pi * k / 4
                out += line(cx + r * 0.3 * math.cos(angle), cy + r * 0.3 * math.sin(angle),
                            cx + r * math.cos(angle), cy + r * math.sin(angle), 5, s.LANTERN_GLOW)
            out += circle(cx, cy, r * 0.18, s.VERMILION, 0)
        return out
    return draw


WALL_PICTURES = [wall_picture(k) for k in range(3)]
LOCK64 = [0, 2, 0, 1]


def jar(kind):
    """Lock 67: the jars (a round dotted pot, a tall striped vase, a squat zigzag jar)."""
    def draw(w, h):
        cx = w / 2
        if kind == 0:
            out = rect(cx - w * 0.16, h * 0.12, w * 0.32, h * 0.12, "#7a4a8c", 4) + ellipse(cx, h * 0.56, w * 0.38, h * 0.34, "#7a4a8c")
            out += "".join(circle(cx + dx * w, h * dy, w * 0.05, s.PAPER, 0)
                           for dx, dy in ((-0.16, 0.48), (0.14, 0.5), (0, 0.66), (-0.1, 0.75), (0.18, 0.7)))
        elif kind == 1:
            out = path(f"M{cx - w * 0.12:g} {h * 0.08:g} H{cx + w * 0.12:g} L{cx + w * 0.1:g} {h * 0.22:g} "
                       f"Q{cx + w * 0.34:g} {h * 0.4:g} {cx + w * 0.24:g} {h * 0.92:g} H{cx - w * 0.24:g} "
                       f"Q{cx - w * 0.34:g} {h * 0.4:g} {cx - w * 0.1:g} {h * 0.22:g} Z", "#3f7fd0")
            out += "".join(line(cx - w * 0.24, h * y, cx + w * 0.24, h * y, 5, s.WHITE) for y in (0.45, 0.6, 0.75))
        else:
            out = rect(cx - w * 0.2, h * 0.3, w * 0.4, h * 0.1, s.LANTERN_ORANGE, 4) + \
                rect(cx - w * 0.42, h * 0.38, w * 0.84, h * 0.5, s.LANTERN_ORANGE, 18)
            out += stroke(f"M{cx - w * 0.36:g} {h * 0.62:g} l{w * 0.12:g} -{h * 0.1:g} l{w * 0.12:g} {h * 0.1:g} "
                          f"l{w * 0.12:g} -{h * 0.1:g} l{w * 0.12:g} {h * 0.1:g} l{w * 0.12:g} -{h * 0.1:g}", 5, INK)
        return out
    return draw


JARS = [jar(k) for k in range(3)]
LOCK67 = [0, 1, 2, 2, 1, 0]


def apple(kind):
    """Lock 73: a red candy apple (round, on a stick) or a green apple (with a leaf and a band)."""
    def draw(w, h):
        cx, cy, r = w / 2, h * 0.46, min(w, h) * 0.34
        if kind == 0:
            out = rect(cx - 3, cy + r * 0.6, 6, h * 0.9 - cy - r * 0.6, s.WOOD_LIGHT, 2, 3)
            out += circle(cx, cy, r, s.LANTERN_RED)
            return out + ellipse(cx - r * 0.35, cy - r * 0.35, r * 0.25, r * 0.16, s.WHITE, 0, 0.8)
        out = path(f"M{cx:g} {cy - r * 0.7:g} q{r * 0.1:g} -{r * 0.6:g} {r * 0.7:g} -{r * 0.55:g} "
                   f"q-{r * 0.15:g} {r * 0.5:g} -{r * 0.7:g} {r * 0.55:g} Z", "#2f6b2c", 3)
        out += circle(cx, cy + r * 0.1, r, "#9fd45a")
        return out + rect(cx - r * 0.92, cy + r * 0.02, r * 1.84, r * 0.3, s.WHITE, 0, 3)
    return draw


APPLES = [apple(k) for k in range(2)]
LOCK73 = [1, 0, 0, 1, 1, 0, 0, 1]


MENU_ART = pathlib.Path(__file__).resolve().parents[2] / "assets/art/title"
MENU_GOLD, MENU_GREY = "#f5d76e", "#7f8c8d"  # the menu's icons when a setting is on, and off


def menu_icon(name):
    """One of the menu's own icons (assets/art/title/NAME.svg, 48 x 48), so that the tower top and
    the settings lock draw exactly what the menu shows."""
    svg = (MENU_ART / f"{name}.svg").read_text(encoding="utf-8")
    body = svg[svg.index(">") + 1:svg.rindex("</svg>")]
    return lambda x, y, size: f'<g transform="translate({x:g} {y:g}) scale({size / 48:g})">{body}</g>'


def menu_tile(w, h):
    """The dark face of the menu's setting buttons, which every setting picture is drawn on."""
    return f'<rect x="3" y="3" width="{w - 6:g}" height="{h - 6:g}" rx="{min(w, h) * 0.16:g}" fill="#2c3e50" ' \
           f'stroke="#85c1e9" stroke-width="3"/>'


def book(w, h, colour):
    """The story setting: an open book of the given colour."""
    cx, top, bottom = w / 2, h * 0.3, h * 0.72
    out = ""
    for side in (-1, 1):
        out += poly([(cx, top + h * 0.04), (cx + side * w * 0.32, top - h * 0.02), (cx + side * w * 0.32, bottom - h * 0.04),
                     (cx, bottom)], colour, 2)
        out += "".join(line(cx + side * w * 0.08, top + h * (0.1 + 0.09 * k), cx + side * w * 0.25, top + h * (0.07 + 0.09 * k),
                            2, "#2c3e50") for k in range(3))
    return out


def setting_picture(kind, value):
    """A picture of one setting with one value, as the menu shows it: music and effects its note and
    speaker (1 on, lit; 0 off, greyed and struck through), the frame rate as many lit bars as the
    screen is fast (value 0, smooth, four bars; 3, low power, one), the story scenes a book (0 shown;
    1 skipped, greyed with a skip mark over it)."""
    def draw(w, h):
        out = menu_tile(w, h)
        size = min(w, h) * 0.7
        x, y = (w - size) / 2, (h - size) / 2
        if kind in ("music", "effects"):
            name = {"music": "note", "effects": "speaker"}[kind]
            return out + menu_icon(f"{name}_{'on' if value else 'off'}")(x, y, size)
        if kind == "fps":
            for k in range(4):
                bh = h * (0.16 + 0.11 * k)
                out += rect(w * (0.2 + k * 0.16), h * 0.76 - bh, w * 0.12, bh, MENU_GOLD if k < 4 - value else MENU_GREY, 2, 0)
            return out
        out += book(w, h, MENU_GREY if value else MENU_GOLD)
        if value:
            for k in range(2):
                left = w * (0.3 + k * 0.2)
                out += poly([(left, h * 0.36), (left + w * 0.2, h * 0.5), (left, h * 0.64)], s.LANTERN_RED, 2)
        return out
    return draw


# Room 46's icons, in wheel order: story skip, effects, music, music, frame rate, music, frame rate,
# effects. Each is its setting's picture as the player first meets it in the menu: stories shown,
# sound and music on, the smoothest frame rate's four bars.
SETTINGS = ["story", "effects", "music", "music", "fps", "music", "fps", "effects"]
SETTING_ICONS = {kind: setting_picture(kind, {"story": 0, "fps": 0}.get(kind, 1)) for kind in set(SETTINGS)}
# Wheel pictures of lock 72 by the setting a wheel stands for, value k is picture k.
SETTING_PICTURES = {kind: [setting_picture(kind, v) for v in range(4 if kind == "fps" else 2)] for kind in set(SETTINGS)}


def candles(count, cx, base, spacing=24, height=44, lit=True):
    """A row of candles standing on `base`, flames lit."""
    out = ""
    for k in range(count):
        x = cx + (k - (count - 1) / 2) * spacing
        out += rect(x - 6, base - height, 12, height, s.WHITE if k % 2 else "#f7c6d0", 3, 3)
        if lit:
            out += s.glow(x, base - height - 12, 18, s.LANTERN_GLOW, 0.2, 2)
            out += path(f"M{x:g} {base - height - 22:g} Q{x + 7:g} {base - height - 8:g} {x:g} {base - height - 4:g} "
                        f"Q{x - 7:g} {base - height - 8:g} {x:g} {base - height - 22:g} Z", s.LANTERN_GLOW, 2)
    return out


# Shared pieces of these rooms.

def shoji(x, y, w, h, cols=4, rows=3, lit=False):
    """A paper sliding window in its wooden frame."""
    out = rect(x, y, w, h, s.LANTERN_LIGHT if lit else s.PAPER, 2, 6)
    for k in range(1, cols):
        out += line(x + w * k / cols, y, x + w * k / cols, y + h, 3, s.WOOD_DARK)
    for k in range(1, rows):
        out += line(x, y + h * k / rows, x + w, y + h * k / rows, 3, s.WOOD_DARK)
    return out + rect(x, y, w, h, "none", 2, 6)


def barrel(x, y, w, h, tone=s.WOOD):
    """A wooden barrel with two iron hoops."""
    out = path(f"M{x + w * 0.1:g} {y:g} H{x + w * 0.9:g} Q{x + w * 1.04:g} {y + h / 2:g} {x + w * 0.9:g} {y + h:g} "
               f"H{x + w * 0.1:g} Q{x - w * 0.04:g} {y + h / 2:g} {x + w * 0.1:g} {y:g} Z", tone)
    for k in range(1, 4):
        out += line(x + w * k / 4, y + 4, x + w * k / 4, y + h - 4, 2, s.WOOD_DARK)
    for fy in (0.18, 0.82):
        out += line(x + w * 0.02, y + h * fy, x + w * 0.98, y + h * fy, 7, s.IRON)
    return out


def torii(cx, base, w, h, colour=s.VERMILION):
    """A shrine gate."""
    post = w * 0.08
    out = rect(cx - w * 0.36 - post / 2, base - h * 0.86, post, h * 0.86, colour)
    out += rect(cx + w * 0.36 - post / 2, base - h * 0.86, post, h * 0.86, colour)
    out += rect(cx - w * 0.44, base - h * 0.72, w * 0.88, h * 0.07, colour)
    out += path(f"M{cx - w / 2:g} {base - h:g} Q{cx:g} {base - h * 0.9:g} {cx + w / 2:g} {base - h:g} "
                f"L{cx + w * 0.47:g} {base - h * 0.86:g} H{cx - w * 0.47:g} Z", s.INK)
    return out + rect(cx - w * 0.46, base - h * 0.88, w * 0.92, h * 0.06, colour)


def stone_lantern(cx, base, scale=1.0, lit=True):
    """A toro of stone along the approach."""
    k = scale
    out = rect(cx - 18 * k, base - 70 * k, 36 * k, 70 * k, s.STONE)
    out += rect(cx - 28 * k, base - 96 * k, 56 * k, 28 * k, s.STONE, 4 * k)
    if lit:
        out += s.glow(cx, base - 82 * k, 40 * k, s.LANTERN_GLOW, 0.22)
    out += rect(cx - 12 * k, base - 90 * k, 24 * k, 16 * k, s.LANTERN_LIGHT if lit else "#2a2433", 0, 3)
    return out + poly([(cx - 36 * k, base - 96 * k), (cx, base - 122 * k), (cx + 36 * k, base - 96 * k)], s.STONE_DARK)


def tower(x, y, w, h):
    """The lantern tower: a braced wooden frame with a ladder up the middle under a red roof."""
    roof = h * 0.2
    out = rect(x, y + roof, w, h - roof, s.WOOD_DARK)
    step = (h - roof) / 5
    for k in range(5):
        top = y + roof + k * step
        out += line(x + 6, top + 6, x + w - 6, top + step - 6, 5, s.WOOD) + line(x + w - 6, top + 6, x + 6, top + step - 6, 5, s.WOOD)
    out += rect(x + w * 0.35, y + roof + 10, w * 0.3, h - roof - 10, "#2e1c28", 0, 3)
    out += "".join(line(x + w * 0.38, y + roof + 24 + k * 28, x + w * 0.62, y + roof + 24 + k * 28, 4, s.WOOD_LIGHT)
                   for k in range(int((h - roof - 30) / 28)))
    out += poly([(x - w * 0.15, y + roof + 6), (x + w / 2, y), (x + w * 1.15, y + roof + 6)], s.VERMILION_DARK)
    return out + tower_lanterns(x, y, w, h)


def tower_lanterns(x, y, w, h, lit=True):
    """The string of lanterns under the roof of the tower drawn by `tower(x, y, w, h)`."""
    top = y + h * 0.2 + 4
    return s.lantern_string(x, top, x + w, top, 4, (s.LANTERN_RED, s.GOLD), 12, w / 330, lit)


def tray(x, y, w, h):
    """An iron baking tray with a rim."""
    return rect(x + 6, y + 8, w, h, INK, 14, 0, 0.4) + rect(x, y, w, h, s.IRON, 14) + rect(x + 14, y + 12, w - 28, h - 24, "#55506a", 8, 3)


def fox(look):
    """The fox statue of the shrine: facing ahead (`look` None) or turned towards cup `look`."""
    def draw(w, h):
        cx = w / 2
        out = rect(cx - w * 0.34, h * 0.78, w * 0.68, h * 0.2, s.STONE_DARK, 6)
        out += path(f"M{cx - w * 0.22:g} {h * 0.8:g} Q{cx - w * 0.26:g} {h * 0.4:g} {cx:g} {h * 0.38:g} "
                    f"Q{cx + w * 0.26:g} {h * 0.4:g} {cx + w * 0.22:g} {h * 0.8:g} Z", s.WHITE)
        out += path(f"M{cx + w * 0.18:g} {h * 0.76:g} q{w * 0.24:g} -{h * 0.06:g} {w * 0.2:g} -{h * 0.34:g} "
                    f"q-{w * 0.06:g} {h * 0.2:g} -{w * 0.2:g} {h * 0.24:g} Z", s.WHITE, 3)
        turn = 0 if look is None else (look - 1) * w * 0.14
        hx, hy = cx + turn, h * 0.3
        out += poly([(hx - w * 0.17, hy - h * 0.04), (hx - w * 0.14, hy - h * 0.2), (hx - w * 0.04, hy - h * 0.1)], s.WHITE)
        out += poly([(hx + w * 0.17, hy - h * 0.04), (hx + w * 0.14, hy - h * 0.2), (hx + w * 0.04, hy - h * 0.1)], s.WHITE)
        out += path(f"M{hx - w * 0.18:g} {hy - h * 0.06:g} Q{hx:g} {hy - h * 0.14:g} {hx + w * 0.18:g} {hy - h * 0.06:g} "
                    f"L{hx + turn * 0.6:g} {hy + h * 0.12:g} Z", s.WHITE)
        out += circle(hx - w * 0.06 + turn * 0.3, hy - h * 0.04, 3.5, INK, 0) + circle(hx + w * 0.06 + turn * 0.3, hy - h * 0.04, 3.5, INK, 0)
        out += rect(cx - w * 0.14, h * 0.46, w * 0.28, h * 0.06, s.VERMILION, 3, 3)
        return out
    return draw


# The rooms.

@drawing(29)
def chest_b():
    room = s.chest_room("B", [(s.glass_ball(3), s.lucky_card), (flour, s.lucky_card), (gun, cannon),
                              (sauce, s.lucky_card), (pick, s.lucky_card)], seed=29)
    # The storehouse's rope and hanging tools over the chest, so it reads as the right-hand one.
    room.background += stroke("M0 20 Q270 44 540 20", 5, s.PAPER_SHADE) + \
        "".join(poly([(x - 8, 26), (x + 8, 26), (x + 4, 44), (x - 4, 44)], s.WHITE, 2) for x in (110, 200, 340, 430))
    return room


@drawing(32)
def chest_c():
    room = s.chest_room("C", [(cork, None), (cork, s.lucky_card), (salt, None), (cork, None)], seed=32)
    # Chest C stands in the back room: tatami in front of it, a paper window to each side.
    room.background += rect(-4, 484, SIZE + 8, 60, "#8f9a55", 0, 3) + line(0, 512, SIZE, 512, 3, "#6b7440")
    room.background += shoji(2, 120, 34, 240, 1, 4) + shoji(504, 120, 34, 240, 1, 4)
    return room


@drawing(30)
def gallery_side():
    art = night(30, 400, moon=(70, 60, 28))
    # The back room: a low wooden house with a curtained door.
    art += rect(16, 170, 160, 230, s.WOOD_DARK) + poly([(2, 176), (96, 112), (190, 176)], "#3b2a3f")
    art += rect(30, 196, 40, 40, s.LANTERN_LIGHT, 2, 3) + rect(122, 196, 40, 40, s.LANTERN_LIGHT, 2, 3)
    art += rect(56, 260, 80, 140, "#241a2c") + s.glow(96, 300, 60, s.LANTERN_GLOW, 0.1)
    art += "".join(rect(56 + k * 27, 260, 26, 60, s.PLUM if k % 2 else "#5b3a6e", 0, 3) for k in range(3))
    # The candy-apple stall.
    art += s.stall(192, 180, 150, 220, s.LANTERN_RED, s.PAPER)
    art += "".join(place(206 + (k % 4) * 31, 236 + (k // 4) * 40, 30, 44, APPLES[0]) for k in range(8))
    # The shooting gallery, the landmark: a wide booth under one big target on a post.
    art += s.stall(356, 170, 176, 230, "#2f6b8c", s.PAPER)
    art += "".join(place(372 + k * 37, 236, 34, 34, TARGETS[k % 3]) for k in range(4))
    art += rect(438, 110, 12, 64, s.WOOD_DARK) + place(394, 24, 100, 100, TARGETS[0])
    art += s.lantern_string(0, 96, 380, 110, 6, (s.LANTERN_RED, s.LANTERN_ORANGE), 22, 0.7)
    # The square in front: a stone path, a bench and a bucket of water.
    art += path("M150 540 Q270 440 400 540 Z", s.STONE_DARK) + path("M200 540 Q270 480 350 540 Z", s.STONE)
    art += s.wood_panel(30, 450, 110, 22, s.WOOD_LIGHT, 1, 4) + rect(40, 472, 10, 30, s.WOOD_DARK, 0, 3) + rect(120, 472, 10, 30, s.WOOD_DARK, 0, 3)
    art += path("M420 460 H490 L482 520 H428 Z", s.WOOD) + ellipse(455, 460, 35, 8, s.WATER_LIGHT, 3)
    spots = [spot(16, 170, 160, 230), spot(192, 180, 150, 220), spot(356, 110, 176, 290)]
    kage = s.obj("kage", 0, 0, SIZE, SIZE, dark(0.8, [(96, 300), (267, 290), (444, 290)]))
    return Room(art, spots, [kage])


@drawing(31)
def back_room():
    art = rect(0, 0, SIZE, 390, "#5a3a3e", outline=0) + rect(0, 0, SIZE, 28, s.WOOD_DARK, 0, 0)
    art += line(0, 160, SIZE, 160, 6, s.WOOD_DARK)
    art += rect(0, 390, SIZE, 150, "#8f9a55", 0, 0) + "".join(line(0, 390 + k * 50, SIZE, 390 + k * 50, 3, "#6b7440") for k in range(4))
    art += line(0, 390, SIZE, 390)
    # Lock 64: the four pictures on the wall, with their order tags.
    for k, value in enumerate(LOCK64):
        x = 56 + k * 112
        art += line(x + 40, 28, x + 40, 40, 3) + place(x, 40, 80, 96, WALL_PICTURES[value]) + tag(x + 40, 148, k + 1)
    # Chest C, small, with its drawers.
    art += rect(40, 236, 160, 170, "#6f6a3a", 8)
    for x, y in ((48, 244), (122, 244), (48, 324), (122, 324)):
        art += s.drawer_front(x, y, 70, 74, s.WOOD_LIGHT)
    # The doorway to the sauce stall and the paper window onto the perch.
    art += rect(222, 176, 120, 214, "#1e1424", 0)
    art += shoji(372, 186, 140, 150, 4, 3)
    objects = [s.obj(f"q{i}", x + 44, y + 6, 22, 28, lambda w, h: s.padlock(0, 0, w, h))
               for i, (x, y) in enumerate(((48, 244), (122, 244), (48, 324), (122, 324)))]

    def curtain(w, h):
        return "".join(rect(k * w / 3, 0, w / 3, h * 0.5, s.VERMILION if k % 2 else s.VERMILION_DARK, 0, 3) for k in range(3))

    def lit_door(w, h):
        out = rect(0, 0, w, h, "#6b3a2a", 0, 0) + s.glow(w / 2, h * 0.5, w * 0.7, s.LANTERN_GLOW, 0.2)
        out += barrel(w * 0.1, h * 0.62, w * 0.38, h * 0.34) + barrel(w * 0.52, h * 0.62, w * 0.38, h * 0.34)
        return out + curtain(w, h * 0.6)

    def feeder(w, h):
        """The second night's bird feeder under the window."""
        return rect(w * 0.1, h * 0.45, w * 0.8, h * 0.4, s.WOOD, 4) + ellipse(w / 2, h * 0.45, w * 0.36, h * 0.12, s.GOLD, 3) + \
            "".join(circle(w * fx, h * 0.42, 3, s.WOOD_DARK, 0) for fx in (0.35, 0.45, 0.55, 0.65))

    objects += [s.obj("img1", 222, 176, 120, 214, lit_door, active=False), s.obj("img2", 222, 176, 120, 214, curtain),
                s.obj("clearImg", 382, 336, 120, 50, feeder, active=False)]
    # The bird's letters appear on the window, with the bird's shadow beside them (second night).
    letters = ["", "F", "E", "S", "T"]
    for i, letter in enumerate(letters):
        objects.append(text(f"moji{i}", 392, 206, 100, 110, letter, 76, s.WOOD_DARK, active=False))
        objects.append(s.obj(f"tori{i}", 380 + i * 24, 290, 40, 36, bird(INK, 0.55), active=False))
    return Room(art, [spot(40, 236, 160, 170), spot(222, 176, 120, 214), spot(372, 186, 140, 150)], objects)


def bird(colour=s.WHITE, opacity=None):
    """The little festival bird (a sparrow of paper), facing right."""
    def draw(w, h):
        body = ellipse(w * 0.45, h * 0.58, w * 0.32, h * 0.3, colour, 3 if opacity is None else 0, opacity)
        head = circle(w * 0.72, h * 0.36, h * 0.2, colour, 3 if opacity is None else 0, opacity)
        tail = poly([(w * 0.16, h * 0.5), (w * 0.02, h * 0.34), (w * 0.08, h * 0.62)], colour, 3 if opacity is None else 0, opacity)
        if opacity is not None:
            return body + head + tail
        beak = poly([(w * 0.88, h * 0.32), (w * 0.99, h * 0.38), (w * 0.88, h * 0.44)], s.GOLD, 2)
        wing = path(f"M{w * 0.3:g} {h * 0.52:g} Q{w * 0.48:g} {h * 0.4:g} {w * 0.6:g} {h * 0.6:g} Q{w * 0.44:g} {h * 0.74:g} "
                    f"{w * 0.3:g} {h * 0.52:g} Z", s.LANTERN_RED, 3)
        return tail + body + head + beak + wing + circle(w * 0.76, h * 0.32, 3, INK, 0)
    return draw


# The bird's five places at the sauce stall: on the barrel, then pegs 1 to 4 of the pole.
BIRD_SPOTS = [(110, 292), (60, 232), (142, 192), (60, 152), (142, 112)]


@drawing(33)
def sauce_stall():
    art = night(33, 470, s.SKY_TOP, "#3b2450")
    art += s.stall(20, 30, 500, 450, "#6b3516", s.PAPER, "#2e1c28", s.WOOD)
    # The perch pole with its four pegs, by the left post.
    art += rect(36, 90, 10, 300, s.WOOD_LIGHT, 3, 3)
    for x, y in BIRD_SPOTS[1:]:
        art += line(46, y + 30, x + 28, y + 30, 5, s.WOOD_LIGHT)
    # The jar shelf at the back right.
    art += rect(392, 150, 120, 190, s.WOOD_DARK, 4)
    art += line(392, 274, 512, 274, 5, s.WOOD_LIGHT) + line(392, 334, 512, 334, 5, s.WOOD_LIGHT)
    art += "".join(place(398 + k * 38, 226, 36, 48, JARS[value]) for k, value in enumerate(LOCK67[:3]))
    art += rect(400, 300, 104, 30, s.PAPER_SHADE, 6) + rect(404, 170, 60, 40, s.STONE_DARK, 6, 3)
    # The stall's sign: a big sauce bottle.
    art += rect(210, 172, 120, 100, s.PAPER, 10) + place(230, 174, 80, 96, sauce)
    objects = []
    for k, x in enumerate((50, 220)):
        # Before the story: covered empty barrels; after it, filled with sauce and marked.
        def covered(w, h):
            return barrel(0, 30, w, h - 30) + ellipse(w / 2, 34, w * 0.46, 16, s.PAPER_SHADE) + stroke(f"M{w * 0.1:g} 40 Q{w / 2:g} 56 {w * 0.9:g} 40", 4)

        def filled(w, h, k=k):
            crests = LOCK58[2 * k:2 * k + 2]
            out = barrel(0, 30, w, h - 30) + ellipse(w / 2, 34, w * 0.46, 16, "#4a200c")
            return out + place(w * 0.14, 80, w * 0.34, w * 0.34, BARREL_CRESTS[crests[0]]) + \
                place(w * 0.52, 80, w * 0.34, w * 0.34, BARREL_CRESTS[crests[1]])
        objects.append(s.obj(f"img1_{k}", x, 300, 150, 170, filled, active=False))
        objects.append(s.obj(f"img2_{k}", x, 300, 150, 170, covered))

    def lanterns(w, h):
        return s.lantern_string(0, 10, w, 10, 5, (s.LANTERN_RED, s.GOLD), 20, 0.6)
    objects.append(s.obj("clearImg", 150, 100, 230, 70, lanterns, active=False))
    objects += [s.obj(f"tori{i}", x, y, 56, 40, bird(), active=False) for i, (x, y) in enumerate(BIRD_SPOTS)]
    spots = [spot(24, 100, 190, 370), spot(220, 300, 150, 170), spot(392, 150, 120, 190)]
    anim = s.controller({"Start": (1.2, [s.track("img2_0", "alpha", (0, 1), (0.5, 0)), s.track("img2_1", "alpha", (0, 1), (0.5, 0)),
                                         s.track("img2_0", "active", (0, True), (0.5, False)),
                                         s.track("img2_1", "active", (0, True), (0.5, False))] +
                                s.appear("img1_0", spot(50, 300, 150, 170)[1], 0, 0.8) +
                                s.appear("img1_1", spot(220, 300, 150, 170)[1], 0, 1.2))})
    return Room(art, spots, objects, anim)


@drawing(34)
def jar_shelf():
    art = s.closeup_frame("#3a2a34", s.PLUM, 34)
    for y in (190, 380):
        art += s.wood_panel(60, y, 420, 26, s.WOOD_LIGHT, 1, 4)
    for k, value in enumerate(LOCK67[:3]):
        art += place(72 + k * 140, 230, 116, 150, JARS[value]) + tag(130 + k * 140, 430, k + 1)
    art += rect(100, 120, 60, 70, s.PAPER_SHADE, 4) + rect(380, 110, 70, 80, s.STONE_DARK, 6)
    art += s.lantern(270, 140, 48, 60, s.LANTERN_ORANGE)
    return Room(art, [])


def barrel_closeup(first):
    """Rooms 35 and 36: one barrel, its two crests numbered (lock 58, places `first` and `first` + 1)."""
    art = rect(0, 0, SIZE, SIZE, "#2e1c28", outline=0) + s.wood_panel(0, 450, SIZE, 90, s.WOOD, 2, 0)
    art += s.glow(270, 250, 260, s.LANTERN_GLOW, 0.08)
    art += barrel(80, 60, 380, 420, s.WOOD if first == 0 else s.WOOD_LIGHT)
    art += ellipse(270, 66, 170, 24, "#4a200c")
    for k in range(2):
        value = LOCK58[first + k]
        art += place(118 + k * 164, 170, 140, 140, BARREL_CRESTS[value]) + tag(188 + k * 164, 340, first + k + 1)
    art += stroke("M140 40 q30 -30 60 0", 6, s.PAPER_SHADE, 0.7) if first == 0 else stroke("M340 40 q30 -30 60 0", 6, s.PAPER_SHADE, 0.7)
    return Room(art, [])


ROOMS[35] = lambda: barrel_closeup(0)
ROOMS[36] = lambda: barrel_closeup(2)


@drawing(37)
def perch():
    art = s.sky(s.SKY_TOP, "#2e3f6b", "sky37") + s.stars(37, 30, 540) + s.moon(440, 90, 40)
    art += rect(0, 0, 30, SIZE, s.WOOD_DARK, 0, 0) + rect(510, 0, 30, SIZE, s.WOOD_DARK, 0, 0)
    art += rect(60, 60, 20, 460, s.WOOD_LIGHT, 4)
    objects = []
    for k, y in enumerate((420, 330, 240, 150)):
        art += rect(80, y, 220, 14, s.WOOD_LIGHT, 6) + tag(350, y + 8, k + 1)
        objects.append(s.obj(f"img{k}", 170, y - 84, 110, 84, bird(), active=False))
    return Room(art, [], objects)


@drawing(38)
def apple_stall():
    art = night(38, 430, s.SKY_TOP, "#5a2a3c")
    art += s.stall(30, 40, 480, 400, s.LANTERN_RED, s.WHITE, "#351c2a", s.WOOD)
    # The rack of candy apples on the left, the second night's crate on the right.
    art += rect(70, 200, 230, 110, s.WOOD_DARK, 6)
    art += s.wood_panel(330, 250, 150, 70, s.WOOD_LIGHT, 2, 4) + rect(338, 210, 134, 44, s.PAPER_SHADE, 8)
    art += place(380, 130, 40, 60, APPLES[1]) + place(420, 130, 40, 60, APPLES[0])

    def rack(w, h):
        return "".join(place(10 + (k % 5) * 42, 4 + (k // 5) * 50, 42, 56, APPLES[0]) for k in range(10))
    objects = [s.obj("ringo", 70, 196, 230, 112, rack)]
    return Room(art, [spot(70, 190, 230, 130), spot(330, 200, 150, 130)], objects)


@drawing(39)
def apple_display():
    art = s.closeup_frame(s.PAPER, "#5a2a3c", 39)
    art += s.wood_panel(64, 380, 412, 60, s.WOOD, 1, 6)
    art += "".join(place(80 + k * 76, 260, 70, 120, APPLES[0]) for k in (0, 1, 4))
    art += s.paper_panel(250, 120, 120, 170, 10, s.WHITE) + s.position_mark(310, 260, 2, 3)
    return Room(art, [], [text("digit", 250, 120, 120, 130, "4", 96, s.VERMILION_DARK)])


@drawing(40)
def apple_stall_night2():
    art = s.closeup_frame("#f1d7c7", "#3b2450", 40)
    art += stroke("M64 90 Q270 130 476 90", 4) + "".join(s.lantern(x, 118, 26, 32, s.LANTERN_RED) for x in (120, 270, 420))
    for row in range(2):
        art += s.wood_panel(70, 270 + row * 160, 400, 24, s.WOOD, 1, 4)
        for col in range(4):
            k = row * 4 + col
            art += place(84 + col * 98, 150 + row * 160, 90, 130, APPLES[LOCK73[k]])
    return Room(art, [])


@drawing(41)
def gallery():
    art = rect(0, 0, SIZE, SIZE, "#1d2a3a", outline=0) + s.stall_roof(-10, 0, 560, 70, "#2f6b8c", s.PAPER, 8)
    # The prize shelf at the back with its targets, the counter in front.
    art += rect(60, 110, 420, 190, "#2a2033", 6) + s.glow(270, 200, 200, s.LANTERN_GLOW, 0.08)
    for y in (190, 280):
        art += rect(60, y, 420, 14, s.WOOD_LIGHT, 2)
    art += "".join(place(96 + k * 130, 120, 80, 70, TARGETS[k]) for k in range(3))
    art += "".join(place(90 + k * 90, 220, 60, 60, target_prize(k)) for k in range(4))
    art += s.wood_panel(0, 330, SIZE, 210, s.WOOD, 3, 0)
    art += rect(40, 360, 200, 70, s.WOOD_DARK, 8) + rect(300, 370, 180, 60, s.WOOD_DARK, 8)
    art += line(70, 395, 210, 395, 5, s.GOLD_DARK) + "".join(circle(340 + k * 50, 400, 18, "#3e2718", 3) for k in range(3))
    objects = [s.obj("gun", 40, 340, 200, 90, gun, active=False), s.obj("colk", 305, 360, 170, 70, corks, active=False)]

    def card_sign(w, h):
        return s.paper_panel(4, 4, w - 14, h - 14, 8, s.GOLD) + place(w / 2 - 30, 12, 60, h - 36, s.lucky_card)

    def gone(w, h):
        return rect(4, 4, w - 8, h - 8, "#2a2033", 6) + line(16, 16, w - 16, h - 16, 8, s.VERMILION) + line(w - 16, 16, 16, h - 16, 8, s.VERMILION)
    objects += [s.obj("kanban", 200, 30, 140, 86, card_sign, active=False), s.obj("nashi", 226, 36, 88, 72, gone, active=False)]
    anim = s.controller({"Start1": (0.5, s.appear("colk", spot(305, 360, 170, 70)[1])),
                         "Start2": (0.5, s.appear("gun", spot(40, 340, 200, 90)[1]))})
    return Room(art, [spot(40, 340, 200, 100), spot(300, 350, 180, 90), spot(60, 110, 420, 190)], objects, anim)


def target_prize(kind):
    """Small prizes on the gallery's lower shelf."""
    colours = [s.LANTERN_ORANGE, "#3f7fd0", s.LEAF, "#7a4a8c"]

    def draw(w, h):
        return rect(w * 0.2, h * 0.3, w * 0.6, h * 0.66, colours[kind], 6) + rect(w * 0.2, h * 0.3, w * 0.6, h * 0.14, s.WHITE, 0, 3)
    return draw


# Room 42's targets fall in a loop in the order of lock 63's solution.
FALL_ORDER = [1, 2, 0]
TARGET_BOXES = [(70, 160, 120, 120), (210, 160, 120, 120), (350, 160, 120, 120)]


@drawing(42)
def targets():
    art = rect(0, 0, SIZE, SIZE, "#1d2a3a", outline=0) + s.glow(270, 230, 280, s.LANTERN_GLOW, 0.07)
    art += rect(30, 60, 480, 300, "#2a2033", 10) + s.wood_panel(30, 280, 480, 34, s.WOOD_LIGHT, 1, 4)
    art += s.wood_panel(0, 420, SIZE, 120, s.WOOD, 2, 0)
    art += "".join(rect(x + w / 2 - 6, 270, 12, 12, s.IRON, 2, 2) for x, _, w, _ in TARGET_BOXES)
    objects = [s.obj(f"target{k}", *box, TARGETS[k]) for k, box in enumerate(TARGET_BOXES)]

    def sign(w, h):
        return rect(w * 0.45, h * 0.6, w * 0.1, h * 0.4, s.WOOD_DARK, 0, 3) + s.paper_panel(4, 4, w - 14, h * 0.62, 8, s.GOLD) + \
            place(w / 2 - 26, 10, 52, h * 0.5, s.lucky_card)

    def toppled(w, h):
        out = s.glow(w * 0.5, h * 0.5, w * 0.5, s.STONE, 0.2)
        return out + rect(w * 0.1, h * 0.6, w * 0.8, h * 0.22, s.GOLD, 6) + circle(w * 0.8, h * 0.3, 10, s.STONE, 0, 0.6) + \
            circle(w * 0.2, h * 0.25, 14, s.STONE, 0, 0.5)
    kanban_box = (220, 62, 100, 100)
    objects += [s.obj("kanban", *kanban_box, sign, active=False), s.obj("kage", 200, 200, 140, 90, toppled, active=False),
                s.obj("card", 236, 330, 70, 90, s.lucky_card, active=False),
                s.obj("cannon", 40, 380, 160, 130, cannon, active=False),
                s.obj("shot", 170, 380, 26, 26, lambda w, h: circle(w / 2, h / 2, w / 2 - 3, INK, 0), active=False)]
    loop = []
    for step, k in enumerate(FALL_ORDER):
        y = spot(*TARGET_BOXES[k])[1]
        down, up = 0.6 + step * 0.9, 3.6
        loop.append(s.track(f"target{k}", "scaleY", (down, 1), (down + 0.25, 0.12), (up, 0.12), (up + 0.2, 1)))
        loop.append(s.track(f"target{k}", "positionY", (down, y), (down + 0.25, y - 52), (up, y - 52), (up + 0.2, y)))
    kanban_y = spot(*kanban_box)[1]
    shot = spot(170, 380, 26, 26)
    fire = [s.track("cannon", "active", (0, True)), s.track("cannon", "alpha", (0, 0), (0.3, 1)),
            s.track("shot", "active", (0, False), (0.4, True), (SHOT_HITS, False)),
            s.track("shot", "position", (0.4, [shot[0], shot[1]]), (SHOT_HITS, [0, kanban_y])),
            s.track("kanban", "scaleY", (SHOT_HITS, 1), (CANNON_SECONDS, 0.1)),
            s.track("kanban", "positionY", (SHOT_HITS, kanban_y), (CANNON_SECONDS, kanban_y - 54)),
            s.track("kanban", "active", (0, True), (CANNON_SECONDS, False))]
    anim = s.controller({"Start": (CANNON_SECONDS, fire)})
    anim["parameters"] += [{"name": "StartLoop", "type": "trigger"}, {"name": "Card", "type": "trigger"}]
    layer = anim["layers"][0]
    layer["states"].append({"name": "StartLoop", "duration": 4.2, "loop": True, "tracks": loop})
    layer["transitions"].append({"from": "Idle", "to": "StartLoop", "conditions": [{"parameter": "StartLoop", "mode": "trigger"}]})
    # The shot knocks the card off the sign; it falls on a layer of its own, so that the room's
    # sequence (which waits for the first layer, then half a second) ends as the card lands.
    card = [s.track("card", "active", (0, True)), s.track("card", "alpha", (0, 0), (0.15, 1)),
            s.track("card", "positionY", (0, kanban_y), (CARD_FALL_SECONDS, spot(236, 330, 70, 90)[1]))]
    for state in layer["states"]:
        if state["name"] == "Start":
            state["events"] = [{"time": SHOT_HITS, "handler": "PoyonSe"},
                               {"time": SHOT_HITS, "handler": "FireTrigger", "arg": len(anim["parameters"]) - 1}]
    anim["layers"].append({"name": "Card", "default": "Idle", "states": [
        {"name": "Idle"},
        {"name": "Fall", "duration": CARD_FALL_SECONDS, "tracks": card,
         "events": [{"time": CARD_FALL_SECONDS, "handler": "PakuSe"}]}], "transitions": [
        {"from": "Idle", "to": "Fall", "conditions": [{"parameter": "Card", "mode": "trigger"}]},
        {"from": "Fall", "to": "Idle", "exitTime": 1}]})
    return Room(art, [spot(30, 60, 480, 300)], objects, anim)


# The cannon's shot hits the sign at SHOT_HITS s; the sign has toppled at CANNON_SECONDS, and the card
# it held lands CARD_FALL_SECONDS after the hit: with the sequence's half second, just as input is free.
SHOT_HITS, CANNON_SECONDS = 1.0, 1.3
CARD_FALL_SECONDS = CANNON_SECONDS + 0.5 - SHOT_HITS


@drawing(43)
def shrine_approach():
    art = night(43, 360, "#101a2e", "#3b2a55", (460, 70, 28))
    art += poly([(230, 360), (310, 360), (420, 540), (120, 540)], s.STONE_DARK, 0) + line(230, 360, 120, 540, 3) + line(310, 360, 420, 540, 3)
    # The shrine and its gate at the end of the approach: the landmark.
    art += rect(215, 250, 110, 110, s.WOOD_DARK) + poly([(195, 256), (270, 200), (345, 256)], "#3b2a3f")
    art += torii(270, 380, 250, 230)
    # The lantern tower on the left, the bakery tent on the right.
    art += tower(34, 70, 110, 310)
    art += poly([(400, 370), (470, 210), (540, 370)], s.PAPER) + poly([(400, 370), (470, 210), (436, 370)], s.PAPER_SHADE)
    art += approach_lights(True)

    def rope(w, h):
        out = stroke(f"M6 12 Q{w / 2:g} 40 {w - 6:g} 12", 10, s.PAPER_SHADE)
        return out + "".join(path(f"M{x:g} {22 + (1 - abs(x / w - 0.5) * 2) * 12:g} l10 12 l-10 10 l10 12", "none", 3)
                             for x in (w * 0.25, w * 0.5, w * 0.75))
    # Until its ball is on the altar the approach is dark: every light of it out, the shrine's door too.
    kage = s.obj("kage", 0, 0, SIZE, SIZE, lambda w, h: approach_lights(False) + dark(0.8)(w, h))
    objects = [s.obj("jin", 150, 180, 240, 80, rope), kage]
    return Room(art, [spot(30, 70, 120, 310), spot(400, 210, 140, 170), spot(190, 150, 160, 230)], objects)


def approach_lights(lit):
    """What lights the shrine approach: the shrine's door, the stone lanterns, the tower's lanterns
    and the bakery tent's doorway, lit or out."""
    out = (s.glow(270, 300, 80, s.LANTERN_GLOW, 0.12) + rect(245, 290, 50, 70, s.GOLD_DARK)) if lit else \
        rect(215, 250, 110, 110, s.WOOD_DARK) + rect(245, 290, 50, 70, "#2a1d24")
    out += stone_lantern(180, 430, 0.8, lit) + stone_lantern(360, 430, 0.8, lit)
    out += tower_lanterns(34, 70, 110, 310, lit)
    return out + rect(445, 300, 50, 70, "#3a2418") + (s.glow(470, 330, 40, s.LANTERN_GLOW, 0.2) if lit else "")


@drawing(44)
def lantern_tower():
    art = night(44, 470, s.SKY_TOP, "#3b2a55", (90, 80, 26))
    art += tower(170, 40, 200, 430)
    art += s.lantern_string(0, 200, 170, 150, 3, (s.LANTERN_ORANGE,), 18, 0.6) + s.lantern_string(370, 150, 540, 200, 3, (s.LANTERN_ORANGE,), 18, 0.6)
    return Room(art, [spot(170, 40, 200, 430)])


# Room 45: lanterns 1 and 2 hang in the room; 3 and 4 hang at its very edges, where they still show
# around the opened menu.
EDGE_LANTERNS = [(0, 70, 30, 48), (510, 70, 30, 48)]


@drawing(45)
def tower_top():
    art = s.sky("#0d0a22", "#34285e", "sky45") + s.stars(45, 40, 400)
    art += rect(0, 400, SIZE, 140, s.WOOD_DARK, 0, 0) + "".join(line(k * 60, 400, k * 60 - 40, 540, 3, s.WOOD) for k in range(11))
    art += line(0, 400, SIZE, 400, 6, s.WOOD_LIGHT) + line(0, 30, SIZE, 30, 8, s.WOOD)
    for k in range(2):
        x = 150 + k * 140
        art += line(x + 50, 30, x + 50, 120, 3) + place(x, 110, 100, 160, TOWER_LANTERNS[LOCK59[k]]) + tag(x + 50, 300, k + 1)
    for k, (x, y, w, h) in enumerate(EDGE_LANTERNS):
        art += place(x, y, w, h, tower_lantern(LOCK59[k + 2], lit=False)) + tag(60 if k == 0 else 480, 15, k + 3, rows=1)

    def lit_edges(w, h):
        out = ""
        for k, (x, y, lw, lh) in enumerate(EDGE_LANTERNS):
            out += s.glow(x + lw / 2, y + lh / 2, 50, s.LANTERN_GLOW, 0.25) + place(x, y, lw, lh, TOWER_LANTERNS[LOCK59[k + 2]])
        return out
    return Room(art, [], [s.obj("menuBg", 0, 0, SIZE, SIZE, lit_edges, active=False)])


@drawing(46)
def tower_top_night2():
    art = s.sky("#0d0a22", "#4a2a5e", "sky46") + s.stars(46, 40, 540)
    art += rect(0, 440, SIZE, 100, s.WOOD_DARK, 0, 0) + line(0, 440, SIZE, 440, 6, s.WOOD_LIGHT)
    objects = []
    for row in range(2):
        art += line(0, 40 + row * 200, SIZE, 40 + row * 200, 6, s.WOOD)
        for col in range(4):
            k = row * 4 + col
            cx = 80 + col * 127
            art += s.lantern(cx, 120 + row * 200, 96, 110, [s.LANTERN_RED, s.LANTERN_ORANGE][k % 2])
            art += place(cx - 34, 86 + row * 200, 68, 68, SETTING_ICONS[SETTINGS[k]])
            objects.append(text(f"order{k}", cx - 20, 184 + row * 200, 40, 34, str(k + 1), 26, s.PAPER))
    return Room(art, [], objects)


@drawing(47)
def bakery_tent():
    art = night(47, 440, "#101a2e", "#4a2a3c")
    art += poly([(10, 440), (270, 40), (530, 440)], s.PAPER) + poly([(10, 440), (270, 40), (140, 440)], s.PAPER_SHADE)
    art += poly([(60, 440), (270, 110), (480, 440)], "#3a2418")
    art += s.glow(270, 330, 200, s.LANTERN_GLOW, 0.12)
    # The oven on the left, the cake table on the right.
    art += rect(90, 250, 150, 190, "#8c5a4a") + path("M120 440 V340 Q165 290 210 340 V440 Z", "#241414")
    art += s.glow(165, 390, 40, s.LANTERN_ORANGE, 0.3) + "".join(line(90, 270 + k * 30, 240, 270 + k * 30, 2, "#6b3a2a") for k in range(5))
    art += rect(290, 330, 190, 20, s.PAPER, 2) + rect(300, 350, 10, 90, s.WOOD_DARK, 0, 3) + rect(460, 350, 10, 90, s.WOOD_DARK, 0, 3)
    art += s.lantern(270, 140, 40, 50, s.LANTERN_RED)

    def cakes(w, h):
        return "".join(place(k * w / 3, 0, w / 3, h, cake_picture(0)) for k in range(3))
    objects = [s.obj("cake", 296, 270, 180, 62, cakes, active=False)]
    return Room(art, [spot(90, 250, 150, 190), spot(290, 250, 190, 190)], objects)


def cake_picture(count):
    """A round cake on its plate with `count` lit candles (0: none)."""
    def draw(w, h):
        out = ellipse(w / 2, h * 0.86, w * 0.46, h * 0.1, s.WHITE)
        out += rect(w * 0.12, h * 0.45, w * 0.76, h * 0.38, "#f6d7a7", 10) + rect(w * 0.12, h * 0.45, w * 0.76, h * 0.12, "#f7c6d0", 6, 3)
        if count:
            out += candles(count, w / 2, h * 0.47, min(20, w * 0.7 / count), h * 0.26)
        return out
    return draw


# Lock 75: the candles on the three cakes, in cake order.
LOCK75 = [2, 1, 6]
CAKE_BOXES = [(50, 230, 140, 130), (200, 230, 140, 130), (350, 230, 140, 130)]


@drawing(48)
def cake_table():
    art = s.closeup_frame("#f1e4f0", "#4a2a3c", 48)
    art += rect(44, 380, 452, 116, "#c9d6ef", 0, 3) + rect(44, 380, 452, 10, s.VERMILION, 0, 0)

    def embroidery(w, h):
        """On the first night the tablecloth's border embroiders jars 4 to 6 of lock 67's clue."""
        return "".join(place(20 + k * 148, 22, 76, 90, JARS[value]) + tag(128 + k * 148, 67, k + 4)
                       for k, value in enumerate(LOCK67[3:]))
    for k, (x, y, w, h) in enumerate(CAKE_BOXES):
        art += place(x, y, w, h, cake_picture(0)) + tag(x + w / 2, y + h + 4, k + 1)
    art += "".join(s.lantern(x, 110, 30, 38, s.LANTERN_RED) for x in (140, 270, 400))

    def candles_of(k):
        def draw(w, h):
            return candles(LOCK75[k], w / 2, h * 0.98, min(20, w * 0.7 / LOCK75[k]), h * 0.5)
        return draw
    objects = [s.obj("jars", 44, 370, 452, 126, embroidery)]
    objects += [s.obj(f"cake{k}", x, y - 40, w, 100, candles_of(k), alpha=0) for k, (x, y, w, h) in enumerate(CAKE_BOXES)]
    anim = s.controller({f"Start{k + 1}": (0.5, [s.track(f"cake{k}", "alpha", (0, 0), (0.5, 1))]) for k in range(3)})
    return Room(art, [spot(*box) for box in CAKE_BOXES], objects, anim)


# Lock 65: the candles on the three trays, in tray order.
LOCK65 = [5, 6, 4]


@drawing(49)
def oven():
    art = rect(0, 0, SIZE, SIZE, "#2a1a24", outline=0) + s.wood_panel(0, 450, SIZE, 90, s.WOOD_DARK, 2, 0)
    art += rect(40, 60, 300, 390, "#8c5a4a", 10)
    for k in range(9):
        art += line(40, 100 + k * 40, 340, 100 + k * 40, 2, "#6b3a2a")
    art += path("M90 450 V280 Q190 170 290 280 V450 Z", "#180c0c") + s.glow(190, 380, 90, s.LANTERN_ORANGE, 0.25)
    art += "".join(path(f"M{x} 450 q12 -50 0 -70 q22 30 16 70 Z", s.LANTERN_ORANGE, 2) for x in (140, 180, 220))
    # The tray rack beside it, empty until the oven is lit; then the trays stand in it in order.
    art += rect(370, 80, 130, 370, s.WOOD_DARK, 4)
    rack = (376, 100, 118, 320)

    def trays(w, h):
        return "".join(tray(6, 10 + k * 110, 106, 60) + tag(59, 86 + k * 110, k + 1) for k in range(3))

    def flare(w, h):
        return s.glow(w / 2, h / 2, w / 2, s.LANTERN_GLOW, 0.35)
    objects = [s.obj("fire", 90, 200, 200, 250, flare, alpha=0), s.obj("trays", *rack, trays, active=False),
               s.obj("cake", 130, 330, 120, 110, cake_picture(0), active=False)]
    # The oven catches fire and stays alight; the trays and the cake come out.
    anim = s.controller({"Start": (1.6, [s.track("fire", "alpha", (0, 0), (0.6, 1))] +
                                   s.appear("trays", spot(*rack)[1], 20, 1.0) +
                                   s.appear("cake", spot(130, 330, 120, 110)[1], 20, 1.2))})
    tray_spots = [spot(376, 100, 118, 90), spot(376, 210, 118, 90), spot(376, 320, 118, 90)]
    return Room(art, tray_spots + [spot(90, 200, 200, 250)], objects, anim)  # the trays, then the oven's mouth


def tray_room(index):
    """Rooms 76 to 78: one oven tray with its candles (lock 65)."""
    art = rect(0, 0, SIZE, SIZE, ["#2a1a24", "#24192e", "#2e1d1d"][index], outline=0)
    art += s.wood_panel(0, 420, SIZE, 120, s.WOOD, 2, 0)
    art += tray(50, 160, 440, 260)
    count = LOCK65[index]
    art += candles(count, 270, 360, 64, 110)
    art += tag(270, 460, index + 1, 70)
    art += "".join(circle(90 + k * 180, 200 + (k + index) % 2 * 160, 8, s.PAPER_SHADE, 0, 0.6) for k in range(3))
    # Something of the bakery beside each tray: a mitten, a spatula, a folded cloth.
    if index == 0:
        art += path("M40 470 q0 -40 30 -40 q30 0 30 40 v40 h-60 Z", s.VERMILION) + ellipse(42, 462, 12, 18, s.VERMILION)
    elif index == 1:
        art += rect(400, 470, 110, 16, s.WOOD_LIGHT, 6) + rect(360, 460, 50, 36, s.WOOD_LIGHT, 8)
    else:
        art += rect(30, 440, 120, 60, s.WHITE, 6) + line(30, 460, 150, 460, 3, s.WATER) + line(30, 480, 150, 480, 3, s.WATER)
    return Room(art, [])


for _index in range(3):
    ROOMS[76 + _index] = (lambda index: lambda: tray_room(index))(_index)


@drawing(50)
def shrine():
    art = s.sky("#0d1326", "#2e2a55", "sky50") + s.stars(50, 30, 200)
    art += s.ground(440, "#3a3646")
    art += rect(60, 120, 300, 250, s.WOOD_DARK) + poly([(24, 130), (210, 40), (396, 130)], "#3b2a3f")
    art += line(24, 130, 396, 130, 6, s.GOLD_DARK)
    art += rect(120, 170, 180, 200, s.WOOD, 0) + line(210, 170, 210, 370, 4) + "".join(
        line(120, 200 + k * 40, 300, 200 + k * 40, 2, s.WOOD_DARK) for k in range(5))
    art += stroke("M80 150 Q210 200 340 150", 10, s.PAPER_SHADE)
    art += rect(50, 370, 320, 40, s.STONE, 4) + rect(20, 410, 380, 34, s.STONE_DARK, 4)
    # The three cups of the offering stand, in the order of the cup game's cups.
    for x in CUPS:
        art += ellipse(x, 430, 34, 12, s.VERMILION) + rect(x - 30, 418, 60, 14, s.VERMILION_DARK, 4, 3)
    art += rect(404, 400, 120, 44, s.STONE_DARK, 6)

    def light(w, h):
        return s.glow(w / 2, h / 2, w / 2, s.MOON, 0.3, 4)
    # The fox statue: facing ahead on the first night (jin), looking at the winning cup on the second
    # (randomJin), and facing ahead again once that cup's card is taken (fox).
    objects = [s.obj("light", 60, 60, 300, 300, light, alpha=0), s.obj("jin", 404, 200, 120, 210, fox(None)),
               s.obj("fox", 404, 200, 120, 210, fox(None), active=False)]
    objects += [s.obj(f"randomJin{k}", 0, 0, SIZE, SIZE, fox_looking(k), active=False) for k in range(3)]
    anim = s.controller({"Start": (2.0, [s.track("light", "alpha", (0, 0), (1.5, 1), (2.0, 1))])})
    return Room(art, [spot(20, 40, 380, 404)], objects, anim)


CUPS = [110, 210, 310]


def fox_looking(cup):
    """The fox turned towards cup `cup`, its gaze a trail of sparks that ends in a glow on the cup."""
    def draw(w, h):
        out = place(404, 200, 120, 210, fox(0))
        x0, y0, x1, y1 = 440, 250, CUPS[cup], 418
        for k in range(1, 6):
            f = k / 6
            out += star_shape(x0 + (x1 - x0) * f, y0 + (y1 - y0) * f - math.sin(f * math.pi) * 60, 11, s.LANTERN_LIGHT, 4, 0.4, 2)
        return out + s.glow(x1, 424, 46, s.LANTERN_LIGHT, 0.3) + star_shape(x1, 402, 16, s.LANTERN_LIGHT, 4, 0.4, 3)
    return draw


# The locks.

@drawing(58)
def lock58():
    return s.wheel_lock(s.chest_icon("B", 0), BARREL_CRESTS, 4, 58)


@drawing(59)
def lock59():
    return s.wheel_lock(s.chest_icon("B", 1), TOWER_LANTERNS, 4, 59)


@drawing(63)
def lock63():
    return s.button_lock(torii(60, 88, 96, 76), TARGETS, 63)


@drawing(64)
def lock64():
    return s.wheel_lock(s.chest_icon("C", 0), WALL_PICTURES, 4, 64)


@drawing(65)
def lock65():
    return s.text_lock(s.chest_icon("C", 1), 3, seed=65, extra=tray(340, 446, 80, 44) + candles(3, 380, 474, 18, 20))


@drawing(67)
def lock67():
    return s.wheel_lock(s.chest_icon("C", 3), JARS, 6, 67)


@drawing(71)
def lock71():
    return s.text_lock(s.chest_icon("B", 0), 4, "E", 71, extra=place(350, 436, 70, 50, bird()))


@drawing(73)
def lock73():
    return grid_lock(s.chest_icon("B", 3), [APPLES] * 8, 73)


@drawing(75)
def lock75():
    return s.text_lock(s.chest_icon("C", 1), 3, seed=75, extra=place(340, 424, 80, 70, cake_picture(3)))


def grid_wheels(pictures, top=180, w=80, h=96, gap=24, row_gap=24):
    """Eight picture wheels in two rows of four on the lock plate: their frames, nodes and hotspots.
    `pictures` lists each wheel's picture functions."""
    boxes = [(74 + (i % 4) * (w + gap), top + (i // 4) * (h + row_gap), w, h) for i in range(len(pictures))]
    frames = "".join(s.wheel_frame(*box) for box in boxes)
    wheels = []
    for i, ((x, y, bw, bh), draws) in enumerate(zip(boxes, pictures)):
        size = bw - 10
        box = spot(x, y, bw, bh)
        pics = [Obj(f"pic{k}", s.inside(box, x + 5, y + (bh - size) / 2 - bh * 0.06, size, size), draw(size, size),
                    active=(k == 0)) for k, draw in enumerate(draws)]
        wheels.append(Obj(f"wheel{i}", box, children=pics))
    return frames, wheels, [spot(*box) for box in boxes]


def grid_lock(icon, pictures, seed):
    frames, wheels, spots = grid_wheels(pictures)
    return Room(s.lock_plate(icon, seed) + frames, spots, wheels)


@drawing(72)
def lock72():
    """The settings lock: a wheel per icon of the tower top, with a legend naming every picture."""
    frames, wheels, spots = grid_wheels([SETTING_PICTURES[kind] for kind in SETTINGS])
    art = s.lock_plate(s.chest_icon("B", 1), 72) + frames
    numbers = [text(f"order{i}", x - w / 2 - 22 + SIZE / 2 - 4, SIZE / 2 - y - h / 2 - 8, 20, 24, str(i + 1), 18, s.GOLD)
               for i, (x, y, w, h) in enumerate(spots)]
    art += s.paper_panel(40, 50, 150, 108, 8) + s.paper_panel(350, 50, 150, 108, 8) + s.paper_panel(44, 426, 452, 72, 8)
    objects = []

    def label(name, x, y, w, h, size, min_size, content=None, **options):
        words = {"content": ""} if content is None else {"id": content}
        objects.append(Obj(name, spot(x, y, w, h), text=dict(words, size=size, min_size=min_size, color=INK,
                                                             alignment="MiddleLeft"), **options))

    # Top left: the story scenes shown and skipped, named by the rules' first two labels.
    for k in range(2):
        art += place(48, 56 + k * 50, 46, 46, SETTING_PICTURES["story"][k])
        label(f"label{k}", 97, 56 + k * 50, 90, 46, 18, 12)
    # Top right: music and effects on and off, named as the menu names them.
    for k, (kind, words) in enumerate((("music", "ST_MENU008"), ("effects", "ST_MENU009"))):
        for value in (1, 0):
            art += place(356 + (1 - value) * 36, 58 + k * 50, 34, 34, SETTING_PICTURES[kind][value])
        label(f"name{kind}", 428, 58 + k * 50, 68, 34, 14, 8, words)
    # Below: the four frame rates, named by labels 2 to 5. The rules fill labels 6 to 9 with the same
    # four names; one legend is enough, so those stay hidden behind their twins.
    for k in range(4):
        x, y = 52 + (k % 2) * 224, 430 + (k // 2) * 34
        art += place(x, y, 32, 32, SETTING_PICTURES["fps"][k])
        label(f"label{2 + k}", x + 36, y, 180, 32, 14, 9)
        label(f"label{6 + k}", x + 36, y, 180, 32, 14, 9, active=False)
    return Room(art, spots, wheels + numbers + objects)
