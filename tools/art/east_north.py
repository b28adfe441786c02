"""Finished drawings of the north and east of the house (see __init__ for the contract): the
entrance and its stalls, the lantern alley with the game and food booths, the storehouse with the
altar and chest A, the cup game, and the locks whose clues are in these rooms. ROOMS maps a room
number to a function that returns its Room.

Each lock's wheel pictures are the very picture functions its clue room draws, so the clue and the
wheels always match.
"""

import math

from . import Obj, Room
from . import style as s
from .style import INK, circle, ellipse, line, path, place, poly, rect, spot, star_shape, stroke


# Clue pictures: functions (w, h) -> SVG, listed by wheel value.

def _smiling_mask(w, h):
    """A round, smiling okame mask."""
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 4
    out = ellipse(cx, cy, r * 0.86, r, s.WHITE)
    out += ellipse(cx, cy - r * 0.78, r * 0.5, r * 0.2, INK, 0)
    out += stroke(f"M{cx - r * 0.5:g} {cy - r * 0.05:g} q{r * 0.17:g} {-r * 0.2:g} {r * 0.34:g} 0", 4)
    out += stroke(f"M{cx + r * 0.16:g} {cy - r * 0.05:g} q{r * 0.17:g} {-r * 0.2:g} {r * 0.34:g} 0", 4)
    out += path(f"M{cx - r * 0.36:g} {cy + r * 0.35:g} Q{cx:g} {cy + r * 0.8:g} {cx + r * 0.36:g} {cy + r * 0.35:g} Z",
                s.VERMILION_DARK, 3)
    return out + circle(cx - r * 0.55, cy + r * 0.25, r * 0.14, "#f2a0a0", 0) + \
        circle(cx + r * 0.55, cy + r * 0.25, r * 0.14, "#f2a0a0", 0)


def fox_mask(w, h):
    """The angry white fox mask: both masks of the house are this one."""
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 4
    out = poly([(cx - r * 0.75, cy - r * 0.35), (cx - r * 0.7, cy - r), (cx - r * 0.2, cy - r * 0.62)], s.WHITE)
    out += poly([(cx + r * 0.75, cy - r * 0.35), (cx + r * 0.7, cy - r), (cx + r * 0.2, cy - r * 0.62)], s.WHITE)
    out += path(f"M{cx:g} {cy - r * 0.7:g} Q{cx + r * 0.85:g} {cy - r * 0.65:g} {cx + r * 0.75:g} {cy:g} "
                f"Q{cx + r * 0.5:g} {cy + r * 0.8:g} {cx:g} {cy + r * 0.95:g} Q{cx - r * 0.5:g} {cy + r * 0.8:g} "
                f"{cx - r * 0.75:g} {cy:g} Q{cx - r * 0.85:g} {cy - r * 0.65:g} {cx:g} {cy - r * 0.7:g} Z", s.WHITE)
    out += line(cx - r * 0.55, cy - r * 0.3, cx - r * 0.12, cy - r * 0.08, 6, s.LANTERN_RED)
    out += line(cx + r * 0.55, cy - r * 0.3, cx + r * 0.12, cy - r * 0.08, 6, s.LANTERN_RED)
    out += poly([(cx - r * 0.5, cy + r * 0.02), (cx - r * 0.16, cy + r * 0.12), (cx - r * 0.44, cy + r * 0.16)], INK, 2)
    out += poly([(cx + r * 0.5, cy + r * 0.02), (cx + r * 0.16, cy + r * 0.12), (cx + r * 0.44, cy + r * 0.16)], INK, 2)
    out += circle(cx, cy + r * 0.5, r * 0.1, INK, 0)
    return out + stroke(f"M{cx - r * 0.3:g} {cy + r * 0.75:g} L{cx:g} {cy + r * 0.62:g} L{cx + r * 0.3:g} {cy + r * 0.75:g}", 4)


# Lock 53: the faces of the mask rack. Value 0 a smiling mask, 1 the angry fox (the masks found).
MASKS = [_smiling_mask, fox_mask]


def _crest(kind, cx, cy, r):
    """Drum crests in gold on a dark disc: they differ by shape alone."""
    out = circle(cx, cy, r, s.INK, 0) + circle(cx, cy, r * 0.9, s.GOLD, 3)
    if kind == 0:  # three commas chasing each other
        def at(radius, angle):
            return f"{cx + r * radius * math.cos(angle):g} {cy + r * radius * math.sin(angle):g}"
        for k in range(3):
            a = 2 * math.pi * k / 3
            # A round head, then a tail that tapers along the rim towards the next comma.
            out += path(f"M{at(0.58, a)} A{r * 0.27:g} {r * 0.27:g} 0 1 1 {at(0.04, a)} Q{at(0.3, a + 1.3)} {at(0.7, a + 2.1)} "
                        f"Q{at(0.78, a + 0.9)} {at(0.58, a)} Z", INK, 0)
    elif kind == 1:  # a plum blossom of five petals
        for k in range(5):
            a = 2 * math.pi * k / 5 - math.pi / 2
            out += circle(cx + r * 0.4 * math.cos(a), cy + r * 0.4 * math.sin(a), r * 0.26, INK, 0)
        out += circle(cx, cy, r * 0.16, s.GOLD, 0)
    elif kind == 2:  # three waves
        for k in range(3):
            y = cy - r * 0.35 + k * r * 0.32
            out += stroke(f"M{cx - r * 0.6:g} {y:g} q{r * 0.3:g} {-r * 0.3:g} {r * 0.6:g} 0 t{r * 0.6:g} 0", r * 0.12)
    else:  # nested diamonds
        for size, fill in ((0.62, INK), (0.36, s.GOLD), (0.16, INK)):
            out += poly([(cx, cy - r * size), (cx + r * size, cy), (cx, cy + r * size), (cx - r * size, cy)], fill, 0)
    return out


# Lock 55: the four drum crests.
CRESTS = s.picture_set(_crest, range(4))


def _topping(full, cx, cy, r):
    """A topping slot on the okonomiyaki: an empty ring, or a shrimp on a leaf."""
    if not full:
        return circle(cx, cy, r * 0.8, "#c98a3e", 3) + circle(cx, cy, r * 0.45, "none", 3)
    out = circle(cx, cy, r * 0.8, s.LEAF, 3)
    out += path(f"M{cx - r * 0.45:g} {cy + r * 0.1:g} A{r * 0.45:g} {r * 0.45:g} 0 1 1 {cx + r * 0.3:g} {cy + r * 0.4:g} "
                f"L{cx + r * 0.1:g} {cy + r * 0.1:g} A{r * 0.2:g} {r * 0.2:g} 0 1 0 {cx - r * 0.2:g} {cy + r * 0.05:g} Z",
                "#f48a6a", 3)
    return out


# Lock 56: the topping slots, 0 empty, 1 full.
TOPPINGS = s.picture_set(_topping, (False, True))


def _passage_lantern(lit):
    def draw(w, h):
        out = s.lantern(w / 2, h / 2 + 6, w * 0.7, h * 0.7, s.LANTERN_ORANGE, lit)
        if lit:  # the flame shows through, a shape as well as a light
            out += path(f"M{w / 2:g} {h / 2 - 8:g} q10 14 0 24 q-10 -10 0 -24 Z", s.LANTERN_LIGHT, 2)
        else:
            out += line(w / 2 - 8, h / 2 + 6, w / 2 + 8, h / 2 + 6, 3, s.INK, 0.6)
        return out
    return draw


# Lock 57: the passage lanterns, 0 lit, 1 unlit.
LANTERNS = [_passage_lantern(True), _passage_lantern(False)]


def _goldfish(kind, cx, cy, r):
    """Three goldfish that differ by body shape and marks as well as colour."""
    if kind == 0:  # slim red fish with a forked tail
        out = poly([(cx + r * 0.3, cy), (cx + r * 0.95, cy - r * 0.5), (cx + r * 0.8, cy), (cx + r * 0.95, cy + r * 0.5)],
                   s.LANTERN_RED, 3)
        out += ellipse(cx - r * 0.15, cy, r * 0.6, r * 0.32, s.LANTERN_RED)
    elif kind == 1:  # round black fish with bulging eyes
        out = path(f"M{cx + r * 0.3:g} {cy:g} Q{cx + r:g} {cy - r * 0.8:g} {cx + r * 0.9:g} {cy:g} "
                   f"Q{cx + r:g} {cy + r * 0.8:g} {cx + r * 0.3:g} {cy:g} Z", "#3a3550", 3)
        out += circle(cx - r * 0.1, cy, r * 0.5, "#3a3550")
        out += circle(cx - r * 0.45, cy - r * 0.35, r * 0.2, s.WHITE, 3) + circle(cx - r * 0.45, cy - r * 0.35, r * 0.08, INK, 0)
        return out
    else:  # white and orange spotted fish with a fan tail
        out = path(f"M{cx + r * 0.3:g} {cy:g} L{cx + r:g} {cy - r * 0.7:g} Q{cx + r * 0.75:g} {cy:g} {cx + r:g} {cy + r * 0.7:g} Z",
                   s.WHITE, 3)
        out += ellipse(cx - r * 0.1, cy, r * 0.55, r * 0.4, s.WHITE)
        out += circle(cx - r * 0.05, cy - r * 0.1, r * 0.18, s.LANTERN_ORANGE, 0)
        out += circle(cx + r * 0.25, cy + r * 0.15, r * 0.13, s.LANTERN_ORANGE, 0)
        out += circle(cx - r * 0.3, cy + r * 0.18, r * 0.1, s.LANTERN_ORANGE, 0)
    return out + circle(cx - r * 0.48, cy - r * 0.08, r * 0.08, INK, 0)


# Lock 60: the goldfish.
GOLDFISH = s.picture_set(_goldfish, range(3))


def _prize(kind, cx, cy, r):
    """The lottery's prizes: a daruma, a pinwheel, a spinning top and a paper fan."""
    if kind == 0:
        out = ellipse(cx, cy + r * 0.1, r * 0.75, r * 0.85, s.VERMILION)
        out += ellipse(cx, cy - r * 0.05, r * 0.42, r * 0.36, s.PAPER, 3)
        out += circle(cx - r * 0.16, cy - r * 0.08, r * 0.09, INK, 0) + circle(cx + r * 0.16, cy - r * 0.08, r * 0.09, INK, 0)
        return out + stroke(f"M{cx - r * 0.3:g} {cy + r * 0.5:g} h{r * 0.6:g}", 4, s.GOLD)
    if kind == 1:
        out = line(cx, cy, cx, cy + r, 5, s.WOOD_DARK)
        for k, colour in enumerate((s.LANTERN_ORANGE, s.WATER_LIGHT, s.GOLD, s.LEAF)):
            a = math.pi / 2 * k
            out += poly([(cx, cy), (cx + r * 0.8 * math.cos(a), cy + r * 0.8 * math.sin(a)),
                         (cx + r * 0.8 * math.cos(a + 1.2), cy + r * 0.8 * math.sin(a + 1.2))], colour, 3)
        return out + circle(cx, cy, r * 0.1, INK, 0)
    if kind == 2:
        out = poly([(cx - r * 0.8, cy - r * 0.1), (cx + r * 0.8, cy - r * 0.1), (cx, cy + r * 0.85)], s.WOOD_LIGHT)
        out += rect(cx - r * 0.8, cy - r * 0.3, r * 1.6, r * 0.22, s.VERMILION, 4, 3)
        return out + rect(cx - r * 0.08, cy - r * 0.8, r * 0.16, r * 0.52, s.WOOD_DARK, 2, 3)
    out = rect(cx - r * 0.08, cy + r * 0.2, r * 0.16, r * 0.75, s.WOOD_DARK, 2, 3)
    out += circle(cx, cy - r * 0.15, r * 0.62, s.WATER_LIGHT)
    for k in range(-2, 3):
        out += line(cx, cy + r * 0.3, cx + k * r * 0.26, cy - r * 0.62, 2, INK, 0.6)
    return out


# Lock 62: the prizes of the lottery board.
PRIZES = s.picture_set(_prize, range(4))


def _panel_sign(kind, cx, cy, r):
    """The carvings of the altar panels: sun, moon, mountain and cloud."""
    if kind == 0:
        out = "".join(line(cx + r * 0.55 * math.cos(a), cy + r * 0.55 * math.sin(a), cx + r * 0.9 * math.cos(a),
                           cy + r * 0.9 * math.sin(a), 6, s.GOLD_DARK) for a in (k * math.pi / 4 for k in range(8)))
        return out + circle(cx, cy, r * 0.45, s.GOLD)
    if kind == 1:
        return path(f"M{cx + r * 0.2:g} {cy - r * 0.8:g} A{r * 0.8:g} {r * 0.8:g} 0 1 0 {cx + r * 0.2:g} {cy + r * 0.8:g} "
                    f"A{r:g} {r:g} 0 0 1 {cx + r * 0.2:g} {cy - r * 0.8:g} Z", s.MOON)
    if kind == 2:
        out = poly([(cx - r * 0.9, cy + r * 0.6), (cx - r * 0.1, cy - r * 0.7), (cx + r * 0.9, cy + r * 0.6)], s.STONE)
        return out + poly([(cx - r * 0.36, cy - r * 0.3), (cx - r * 0.1, cy - r * 0.7), (cx + r * 0.18, cy - r * 0.3)], s.WHITE, 3)
    return path(f"M{cx - r * 0.8:g} {cy + r * 0.35:g} a{r * 0.3:g} {r * 0.3:g} 0 0 1 {r * 0.25:g} {-r * 0.55:g} "
                f"a{r * 0.4:g} {r * 0.4:g} 0 0 1 {r * 0.7:g} {-r * 0.15:g} a{r * 0.35:g} {r * 0.35:g} 0 0 1 {r * 0.6:g} "
                f"{r * 0.3:g} a{r * 0.3:g} {r * 0.3:g} 0 0 1 {-r * 0.05:g} {r * 0.4:g} Z", s.WATER_LIGHT)


# Lock 66: the panel carvings.
PANEL_SIGNS = s.picture_set(_panel_sign, range(4))


BOWL_COLOURS = [s.VERMILION, s.WATER, s.LEAF, s.GOLD]


def _bowl(kind, cx, cy, r):
    """The stall bowls and the buttons of lock 54: a colour and a pattern each."""
    out = path(f"M{cx - r:g} {cy - r * 0.2:g} H{cx + r:g} A{r:g} {r * 0.9:g} 0 0 1 {cx - r:g} {cy - r * 0.2:g} Z",
               BOWL_COLOURS[kind])
    band = cy + r * 0.2
    if kind == 0:  # stripes
        out += "".join(line(cx + k * r * 0.3, band - r * 0.25, cx + k * r * 0.3 + r * 0.12, band + r * 0.25, 4, s.WHITE)
                       for k in range(-2, 3))
    elif kind == 1:  # dots
        out += "".join(circle(cx + k * r * 0.36, band, r * 0.1, s.WHITE, 0) for k in range(-2, 3))
    elif kind == 2:  # a zigzag
        out += stroke(f"M{cx - r * 0.8:g} {band:g} " + " ".join(
            f"L{cx - r * 0.8 + (k + 1) * r * 0.32:g} {band + (r * 0.2 if k % 2 == 0 else -r * 0.2):g}"
            for k in range(5)), 4, s.WHITE)
    else:  # a ring of rings
        out += "".join(circle(cx + k * r * 0.45, band, r * 0.14, "none", 3) for k in range(-1, 2))
    return out + ellipse(cx, cy - r * 0.2, r, r * 0.2, "#3a2418", 3)


# Lock 54: the four bowl patterns, in button order.
BOWLS = s.picture_set(_bowl, range(4))


def _sauce(kind, cx, cy, r):
    """Takoyaki on a boat plate, dressed with one of three sauces."""
    out = poly([(cx - r, cy - r * 0.1), (cx + r, cy - r * 0.1), (cx + r * 0.8, cy + r * 0.5), (cx - r * 0.8, cy + r * 0.5)],
               s.WOOD_LIGHT, 3)
    for k in (-1, 0, 1):
        out += circle(cx + k * r * 0.55, cy - r * 0.15, r * 0.3, "#c98a3e", 3)
    if kind == 0:  # brown sauce in thick waves
        out += stroke(f"M{cx - r * 0.8:g} {cy - r * 0.25:g} q{r * 0.27:g} {-r * 0.3:g} {r * 0.53:g} 0 "
                      f"t{r * 0.53:g} 0 t{r * 0.53:g} 0", r * 0.16, "#5a2d16")
    elif kind == 1:  # mayonnaise in a fine zigzag
        out += stroke(f"M{cx - r * 0.8:g} {cy - r * 0.3:g} " + " ".join(
            f"L{cx - r * 0.8 + (k + 1) * r * 0.27:g} {cy - r * (0.05 if k % 2 == 0 else 0.35):g}" for k in range(6)),
            r * 0.08, s.WHITE)
    else:  # green nori flakes
        out += "".join(rect(cx + k * r * 0.3 - r * 0.07, cy - r * 0.3 + (k % 2) * r * 0.15, r * 0.14, r * 0.14,
                            s.LEAF, 0, 2) for k in range(-2, 3))
    return out


# Lock 69: the three sauces.
SAUCES = s.picture_set(_sauce, range(3))


SYRUP_COLOURS = ["#e0434f", "#5cb85c", "#f2d45c", "#4aa3df", "#8e5bb5"]


def _syrup(kind, cx, cy, r):
    """A syrup bottle: colour and the fruit on its label."""
    colour = SYRUP_COLOURS[kind]
    top, bottom = cy - r, cy + r
    out = rect(cx - r * 0.18, top, r * 0.36, r * 0.5, s.WHITE, 3)
    out += path(f"M{cx - r * 0.18:g} {top + r * 0.5:g} L{cx - r * 0.55:g} {top + r * 0.85:g} V{bottom:g} "
                f"H{cx + r * 0.55:g} V{top + r * 0.85:g} L{cx + r * 0.18:g} {top + r * 0.5:g} Z", colour)
    ly = top + r * 1.32
    out += circle(cx, ly, r * 0.46, s.WHITE, 3)
    r *= 1.35  # the fruit marks fill the label
    if kind == 0:  # strawberry: a round berry, pale seeds, a green crown of leaves
        out += path(f"M{cx - r * 0.22:g} {ly - r * 0.1:g} Q{cx - r * 0.26:g} {ly + r * 0.12:g} {cx:g} {ly + r * 0.28:g} "
                    f"Q{cx + r * 0.26:g} {ly + r * 0.12:g} {cx + r * 0.22:g} {ly - r * 0.1:g} "
                    f"Q{cx:g} {ly - r * 0.2:g} {cx - r * 0.22:g} {ly - r * 0.1:g} Z", colour, 2)
        out += "".join(circle(cx + dx * r, ly + dy * r, r * 0.03, "#fff3b0", 0)
                       for dx, dy in ((-0.1, -0.02), (0.1, -0.02), (0, 0.06), (-0.07, 0.13), (0.07, 0.13)))
        out += poly([(cx - r * 0.16, ly - r * 0.16), (cx - r * 0.05, ly - r * 0.1), (cx, ly - r * 0.2),
                     (cx + r * 0.05, ly - r * 0.1), (cx + r * 0.16, ly - r * 0.16), (cx, ly - r * 0.06)], "#2f6b2c", 1.5)
    elif kind == 1:  # melon slice: a half moon with its rind and a row of dark seeds
        out += path(f"M{cx - r * 0.26:g} {ly - r * 0.08:g} A{r * 0.26:g} {r * 0.26:g} 0 0 0 {cx + r * 0.26:g} {ly - r * 0.08:g} Z",
                    "#2f6b2c", 2)
        out += path(f"M{cx - r * 0.2:g} {ly - r * 0.08:g} A{r * 0.2:g} {r * 0.2:g} 0 0 0 {cx + r * 0.2:g} {ly - r * 0.08:g} Z",
                    "#b8e08a", 0)
        out += "".join(circle(cx + dx * r, ly + r * 0.02, r * 0.025, INK, 0) for dx in (-0.1, -0.035, 0.035, 0.1))
    elif kind == 2:  # lemon
        out += ellipse(cx, ly, r * 0.24, r * 0.15, colour, 2)
    elif kind == 3:  # a wave of blue sea
        out += stroke(f"M{cx - r * 0.24:g} {ly:g} q{r * 0.12:g} {-r * 0.15:g} {r * 0.24:g} 0 t{r * 0.24:g} 0", 3, colour)
    else:  # grapes
        out += "".join(circle(cx + dx * r, ly + dy * r, r * 0.08, colour, 1.5)
                       for dx, dy in ((-0.12, -0.1), (0.12, -0.1), (0, 0.02), (-0.12, 0.12), (0.12, 0.12), (0, 0.22)))
    return out


# Lock 74: the syrup bottles.
SYRUPS = s.picture_set(_syrup, range(5))


def _drum(big, cx, cy, r):
    r *= 1 if big else 0.6
    out = rect(cx - r, cy - r * 0.5, r * 2, r * 1.1, s.VERMILION_DARK, 6)
    out += ellipse(cx, cy - r * 0.5, r, r * 0.32, s.PAPER)
    return out + "".join(circle(cx + k * r * 0.45, cy + r * 0.2, r * 0.08, s.GOLD, 0) for k in range(-2, 3))


# Lock 68: the drums of the stage, 0 the small one, 1 the big one.
DRUMS = s.picture_set(_drum, (False, True))


# The four symbols of the second night's mask stall, uncovered with the memo pad. Each is a list of
# polygons in a 60 x 60 box centred on the origin (even-odd filled), so that the memo pad's picture
# and the wheels of lock 70 are drawn from the same shapes.
def _ring(outer, inner, count=40):
    return [[(outer * math.cos(2 * math.pi * k / count), outer * math.sin(2 * math.pi * k / count)) for k in range(count)],
            [(inner * math.cos(2 * math.pi * k / count), inner * math.sin(2 * math.pi * k / count)) for k in range(count)]]


MEMO_SYMBOLS = [
    _ring(28, 17),
    [[(0, -27), (27, 22), (-27, 22)]],
    [[(-26, -26), (26, -26), (26, 26), (-26, 26)], [(-15, -15), (15, -15), (15, 15), (-15, 15)]],
    [[(-7, -28), (7, -28), (7, -7), (28, -7), (28, 7), (7, 7), (7, 28), (-7, 28), (-7, 7), (-28, 7), (-28, -7), (-7, -7)]],
]
MEMO_COLOUR = "#c0392b"


def _memo_symbol(kind, cx, cy, r):
    scale = r / 30
    d = " ".join("M" + " L".join(f"{cx + x * scale:g} {cy + y * scale:g}" for x, y in ring) + " Z" for ring in MEMO_SYMBOLS[kind])
    return f'<path d="{d}" fill="{MEMO_COLOUR}" fill-rule="evenodd"{s.ink(3)}/>'


# Lock 70: the memo pad's symbols.
SYMBOLS = s.picture_set(_memo_symbol, range(4))


ROOMS = {}


# Locks.

def _below_wheels(count, mark):
    """`mark(k, cx, cy)` under each of `count` wheels: the place marks that the clue uses too."""
    return "".join(mark(k, x + w / 2, y + h + 22) for k, (x, y, w, h) in enumerate(s.wheel_boxes(count)))


def _order_marks(count):
    return _below_wheels(count, lambda k, cx, cy: s.order_dots(cx, cy, k + 1, 5, s.GOLD))


def _counter_icon():
    """Lock 52's badge: the covered box on the stall counter."""
    return s.wood_panel(14, 58, 92, 30, s.WOOD, 0) + rect(30, 22, 60, 38, s.VERMILION, 6) + s.padlock(48, 30, 24, 30)


def _lock(no, icon, pictures, count, extra=""):
    return lambda: s.wheel_lock(icon, pictures, count, seed=no, extra=extra)


ROOMS.update({
    52: lambda: s.text_lock(_counter_icon(), 5, "A", seed=52),
    53: _lock(53, s.chest_icon("A", 0), MASKS, 4),
    54: lambda: s.button_lock(s.chest_icon("A", 1), BOWLS, seed=54),
    55: _lock(55, s.chest_icon("A", 2), CRESTS, 4, _order_marks(4)),
    56: _lock(56, s.chest_icon("A", 3), TOPPINGS, 7),
    57: _lock(57, s.chest_icon("A", 4), LANTERNS, 4),
    60: _lock(60, s.chest_icon("B", 2), GOLDFISH, 5),
    61: lambda: s.text_lock(s.chest_icon("B", 3), 3, "0", seed=61,
                            extra=_below_wheels(3, lambda k, cx, cy: s.position_mark(cx, cy, k, 3, 7))),
    62: _lock(62, s.chest_icon("B", 4), PRIZES, 4, _order_marks(4)),
    66: _lock(66, s.chest_icon("C", 2), PANEL_SIGNS, 4, _order_marks(4)),
    # The big drum on the left and the small one on the right, as they stand on the stage.
    68: lambda: s.button_lock(s.chest_icon("A", 2), DRUMS, seed=68, places=[1, 0]),
    69: _lock(69, s.chest_icon("A", 3), SAUCES, 6),
    70: _lock(70, s.chest_icon("A", 4), SYMBOLS, 4, _order_marks(4)),
    74: _lock(74, s.chest_icon("B", 4), SYRUPS, 5),
})


# Scenery shared by the rooms below.

def _night(seed, moon=None):
    out = s.sky(ident=f"sky{seed}") + s.stars(seed, 26, 260)
    return out + (s.moon(*moon) if moon else "")


def _fireworks(cx, cy, r, colour):
    """A burst in the sky: the mark of the second night's rooms."""
    out = s.glow(cx, cy, r * 1.2, colour, 0.12, 2)
    for k in range(12):
        a = 2 * math.pi * k / 12
        out += line(cx + r * 0.3 * math.cos(a), cy + r * 0.3 * math.sin(a), cx + r * math.cos(a), cy + r * math.sin(a),
                    4, colour)
        out += circle(cx + r * 1.1 * math.cos(a), cy + r * 1.1 * math.sin(a), 4, colour, 0)
    return out


def _second_night_sky(seed):
    return _night(seed) + _fireworks(120, 90, 60, s.GOLD) + _fireworks(420, 70, 44, "#ff7eb6")


def egg(w, h):
    """The egg, as the inventory shows it."""
    return s.ellipse(w / 2, h / 2 + 2, w * 0.34, h * 0.44, "#fdf2e9") + \
        s.ellipse(w * 0.4, h * 0.32, w * 0.07, h * 0.12, s.WHITE, 0, 0.9)


def egg_shells(w, h):
    """The egg once it is used: the two halves of its shell, their broken edges up."""
    out = ""
    for cx, tilt in ((w * 0.3, -14), (w * 0.7, 12)):
        r = w * 0.2
        edge = " ".join(f"L{cx - r + k * r / 3:g} {h * 0.5 + (0 if k % 2 == 0 else -h * 0.08):g}" for k in range(1, 7))
        out += (f'<g transform="rotate({tilt} {cx:g} {h * 0.6:g})">' +
                path(f"M{cx - r:g} {h * 0.5:g} {edge} A{r:g} {h * 0.36:g} 0 0 1 {cx - r:g} {h * 0.5:g} Z", "#fdf2e9", 3) +
                "</g>")
    return out


def okonomiyaki(w, h, slots=(0, 0, 1, 0, 1, 1, 0)):
    """The cooked okonomiyaki: a wide pancake with a row of topping slots (lock 56's clue)."""
    out = ellipse(w / 2, h / 2 + 6, w / 2 - 4, h / 2 - 8, "#7a4a22", 0, 0.5)
    out += ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 10, "#c98a3e")
    out += stroke(f"M{w * 0.08:g} {h * 0.3:g} Q{w * 0.5:g} {h * 0.1:g} {w * 0.92:g} {h * 0.3:g}", 6, "#5a2d16", 0.8)
    size = min((w - 40) / len(slots), h * 0.5)
    for k, value in enumerate(slots):
        out += place(20 + k * (w - 40) / len(slots) + ((w - 40) / len(slots) - size) / 2, h / 2 - size / 2, size, size,
                     TOPPINGS[value])
    return out


def _hook(x, y):
    return stroke(f"M{x:g} {y:g} v14 a8 8 0 0 1 -12 6", 4, s.IRON)


# The north: the entrance and its stalls.

# The left edges of the four masks on the entrance view's mask stall, hook by hook.
ENTRANCE_MASKS = [37, 67, 97, 127]


def _griddle_okonomiyaki(w, h):
    """The okonomiyaki cooked on the entrance's stall, seen from afar: a pancake with steam."""
    out = "".join(stroke(f"M{w * (0.36 + k * 0.14):g} {h * 0.55:g} q-6 {-h * 0.15:g} 0 {-h * 0.3:g} t0 {-h * 0.22:g}", 3,
                         s.WHITE, 0.7) for k in range(3))
    out += ellipse(w / 2, h * 0.78, w * 0.38, h * 0.16, "#c98a3e", 3)
    return out + stroke(f"M{w * 0.22:g} {h * 0.76:g} Q{w / 2:g} {h * 0.66:g} {w * 0.78:g} {h * 0.76:g}", 3, "#5a2d16")


def _room1():
    bg = _night(1, (450, 70, 30)) + s.ground(330, "#3a2c3c", "#4d3a4a")
    bg += poly([(230, 330), (310, 330), (420, 540), (120, 540)], "#5a4650", 0)
    bg += s.lantern_string(0, 150, 540, 150, 9, sag=30, size=0.7)
    # Left: the mask stall, its rack as the stall shows it (smiling masks on the outer hooks, the
    # middle two waiting for the fox masks); middle: the drum stage beyond the gate; right: okonomiyaki.
    bg += s.stall(20, 190, 150, 210, s.LANTERN_RED)
    bg += line(36, 246, 154, 246, 4, s.WOOD_LIGHT)
    for k in (0, 3):
        bg += place(ENTRANCE_MASKS[k], 250, 28, 32, MASKS[0])
    bg += rect(226, 220, 88, 110, s.WOOD_DARK) + poly([(212, 222), (328, 222), (306, 192), (234, 192)], s.VERMILION)
    bg += place(236, 234, 68, 68, DRUMS[1]) + rect(222, 300, 96, 30, s.PAPER, 0) + rect(246, 300, 24, 30, s.VERMILION, 0, 0)
    bg += rect(294, 300, 24, 30, s.VERMILION, 0, 0) + rect(222, 300, 96, 30, "none")
    bg += s.stall(370, 190, 150, 210, "#2f6f8f")
    bg += s.ellipse(445, 268, 50, 14, s.IRON) + circle(430, 262, 10, "#c98a3e", 3) + circle(458, 262, 10, "#c98a3e", 3)
    # The festival gate: the landmark of the north view.
    bg += rect(190, 120, 22, 300, s.VERMILION) + rect(328, 120, 22, 300, s.VERMILION)
    bg += path("M150 104 Q270 84 390 104 L384 122 Q270 104 156 122 Z", s.VERMILION_DARK)
    bg += rect(172, 140, 196, 14, s.VERMILION) + rect(256, 122, 28, 30, s.PAPER, 3)
    # Stone lanterns stand either side of the path in front.
    for x in (70, 470):
        bg += rect(x - 12, 440, 24, 70, s.STONE) + rect(x - 30, 510, 60, 16, s.STONE_DARK, 3)
        bg += rect(x - 24, 408, 48, 34, s.STONE, 4) + rect(x - 12, 416, 24, 18, s.LANTERN_LIGHT, 2, 3)
        bg += poly([(x - 34, 410), (x + 34, 410), (x, 384)], s.STONE_DARK) + s.glow(x, 425, 40, s.LANTERN_GLOW, 0.15, 2)
    # Once the egg is used, the okonomiyaki it made sizzles on the stall's griddle.
    objects = [s.obj("omen1", ENTRANCE_MASKS[1], 250, 28, 32, fox_mask, active=False),
               s.obj("omen2", ENTRANCE_MASKS[2], 250, 28, 32, fox_mask, active=False),
               s.obj("egg", 405, 226, 80, 50, _griddle_okonomiyaki, active=False)]
    return Room(bg, [spot(20, 190, 150, 210), spot(205, 160, 130, 200), spot(370, 190, 150, 210)], objects)


def _mask_stall(seed, sky, second=False):
    """Rooms 2 and 5: the mask stall, its rack of hooks in the middle and the signboard at its side."""
    bg = sky + s.ground(420) + s.lantern_string(0, 40, 540, 40, 7, sag=24, size=0.8)
    bg += s.stall(30, 80, 360, 400, s.LANTERN_RED if not second else "#7a3f9a")
    bg += s.wood_panel(70, 190, 280, 40, s.WOOD_LIGHT, 1)
    for k in range(4):
        bg += _hook(100 + k * 72, 226)
    bg += rect(420, 150, 14, 330, s.WOOD_DARK) + s.paper_panel(396, 130, 124, 150)
    bg += place(422, 146, 72, 72, _smiling_mask) + rect(420, 226, 76, 30, s.PAPER_SHADE, 4, 3)
    return bg


def _room2():
    bg = _mask_stall(2, _night(2, (470, 60, 26)))
    bg += place(64, 240, 70, 80, MASKS[0]) + place(280, 240, 70, 80, MASKS[0])
    objects = [s.obj("omen1", 136, 240, 70, 80, fox_mask, active=False),
               s.obj("omen2", 208, 240, 70, 80, fox_mask, active=False)]
    return Room(bg, [spot(50, 170, 320, 200), spot(396, 130, 124, 150)], objects)


def _room3():
    """The signboard, close: the first digit of lock 61, with its place mark."""
    bg = s.closeup_frame(s.PAPER, s.PLUM, 3) + place(70, 90, 150, 150, _smiling_mask) + place(320, 90, 150, 150, fox_mask)
    bg += rect(150, 260, 240, 200, s.WHITE, 14) + s.position_mark(270, 430, 0, 3, 12)
    digit = Obj("digit", spot(150, 260, 240, 150), text={"content": "6", "size": 150, "color": s.VERMILION_DARK})
    return Room(bg, [], [digit])


def _room4():
    """The mask rack, close: four hooks, smiling masks on the outer two; the masks go in between."""
    bg = rect(0, 0, 540, 540, s.PLUM, outline=0) + s.wood_panel(20, 120, 500, 300, s.WOOD, 4, 10)
    bg += s.wood_panel(30, 140, 480, 46, s.WOOD_LIGHT, 1)
    for k in range(4):
        bg += _hook(85 + k * 123, 180)
    bg += place(30, 200, 112, 130, MASKS[0]) + place(399, 200, 112, 130, MASKS[0])
    bg += s.wood_panel(0, 470, 540, 70, s.WOOD_DARK, 2, 0)
    masks = [s.obj("omen1", 153, 200, 112, 130, fox_mask, active=False),
             s.obj("omen2", 276, 200, 112, 130, fox_mask, active=False)]
    anim = s.controller({f"Start{k + 1}": (0.6, s.appear(m.name, m.rect[1], 40, 0.6)) for k, m in enumerate(masks)})
    return Room(bg, [spot(20, 120, 500, 300)], masks, anim)


def _room5():
    """The mask stall on the second night: a blank paper on the counter waits for the memo pad."""
    bg = _mask_stall(5, _second_night_sky(5), second=True)
    for k in range(4):
        bg += place(64 + k * 72, 240, 70, 80, MASKS[k % 2] if k in (0, 3) else _smiling_mask)
    bg += s.paper_panel(120, 360, 180, 110, fill=s.WHITE)
    bg += stroke("M140 440 q20 -30 40 0 t40 0", 3, s.STONE, 0.7) + line(250, 380, 290, 450, 6, s.WOOD_LIGHT)
    return Room(bg, [])


def _room6():
    """The drum stage: a big drum on the left, a small one on the right, the drummer between."""
    bg = _night(6, (90, 70, 28)) + s.ground(400)
    bg += s.lantern_string(0, 40, 540, 40, 8, sag=20, size=0.7)
    bg += poly([(60, 150), (480, 150), (430, 110), (110, 110)], s.VERMILION_DARK)
    bg += rect(80, 150, 20, 260, s.WOOD_DARK) + rect(440, 150, 20, 260, s.WOOD_DARK)
    bg += s.wood_panel(50, 380, 440, 40, s.WOOD, 1) + rect(60, 420, 420, 60, "#e8e0cc", 0)
    for k in range(6):
        bg += rect(60 + k * 70, 420, 35, 60, s.VERMILION, 0, 0)
    bg += rect(60, 420, 420, 60, "none")
    bg += circle(270, 250, 26, "#f2c49b") + rect(238, 276, 64, 104, s.WATER, 10) + rect(232, 232, 76, 12, s.WHITE, 4, 3)
    # The drummer's arms and sticks, raised over both drums.
    bg += line(244, 292, 214, 262, 12, "#f2c49b") + line(214, 262, 196, 222, 6, s.WOOD_LIGHT)
    bg += line(296, 292, 326, 272, 12, "#f2c49b") + line(326, 272, 348, 244, 6, s.WOOD_LIGHT)
    big, small = s.obj("bigDrum", 84, 200, 170, 170, DRUMS[1]), s.obj("smallDrum", 310, 250, 140, 120, DRUMS[0])
    glows = [s.obj(f"{name}Beat", x, y, 190, 190, lambda w, h: s.glow(w / 2, h / 2, w / 2, s.LANTERN_LIGHT, 0.3, 3), alpha=0)
             for name, x, y in (("big", 74, 190), ("small", 285, 215))]
    # The rhythm of lock 68: big, small, small, big, big, then a rest.
    beats = [(0.0, "big"), (0.5, "small"), (1.0, "small"), (1.5, "big"), (2.0, "big")]
    tracks = []
    for name in ("big", "small"):
        times = [t for t, drum in beats if drum == name]
        tracks.append(s.track(f"{name}Beat", "alpha", (0, 0), *[key for t in times for key in
                                                                 ((t, 0), (t + 0.05, 1), (t + 0.35, 0))]))
        tracks.append(s.track(f"{name}Drum", "scale", (0, 1), *[key for t in times for key in
                                                                ((t, 1), (t + 0.05, 1.1), (t + 0.3, 1))]))
    anim = s.controller(loops={"Start": (3.0, tracks)})
    return Room(bg, [spot(84, 200, 170, 170), spot(310, 230, 140, 140)], glows + [big, small], anim)


def _drum_close(seed, crests, first, body):
    """Rooms 7 and 8: one drum, close, with two of lock 55's crests and their place dots."""
    bg = rect(0, 0, 540, 540, s.SKY, outline=0) + s.stars(seed, 12, 540) + s.ground(440, s.WOOD_DARK)
    bg += rect(60, 110, 420, 360, body, 30) + ellipse(270, 110, 210, 60, s.PAPER)
    bg += ellipse(270, 110, 150, 38, "none", 3)
    for k in range(9):
        bg += circle(80 + k * 47.5, 150, 7, s.GOLD, 2) + circle(80 + k * 47.5, 440, 7, s.GOLD, 2)
    for k, crest in enumerate(crests):
        bg += place(100 + k * 200, 200, 140, 140, CRESTS[crest]) + s.order_dots(170 + k * 200, 385, first + k, 13, s.GOLD)
    return bg


def _bucket(w, h):
    out = path(f"M{w * 0.12:g} {h * 0.2:g} H{w * 0.88:g} L{w * 0.78:g} {h - 4:g} H{w * 0.22:g} Z", s.WOOD_LIGHT)
    out += line(w * 0.15, h * 0.45, w * 0.85, h * 0.45, 4, s.IRON) + line(w * 0.19, h * 0.8, w * 0.81, h * 0.8, 4, s.IRON)
    return out + ellipse(w / 2, h * 0.2, w * 0.38, h * 0.08, s.WATER_LIGHT, 3)


def _room7():
    bg = _drum_close(7, (0, 3), 1, s.VERMILION_DARK)
    return Room(bg, [], [s.obj("water", 440, 370, 90, 110, _bucket, active=False)])


def _room8():
    return Room(_drum_close(8, (2, 1), 3, "#6b3a2a"), [])


def _room9():
    """The okonomiyaki stall: the griddle on its counter, a card pinned to the post on the second night."""
    bg = _night(9, (470, 64, 24)) + s.ground(430) + s.lantern_string(0, 40, 540, 40, 7, sag=26, size=0.8)
    bg += s.stall(30, 80, 420, 400, "#2f6f8f")
    bg += rect(80, 300, 320, 60, s.IRON, 10) + rect(90, 292, 300, 16, "#55525f", 6, 3)
    bg += s.paper_panel(150, 180, 180, 70) + ellipse(240, 215, 60, 18, "#c98a3e") + line(290, 200, 320, 186, 6, s.STONE)
    bg += rect(470, 140, 16, 340, s.WOOD_DARK)
    objects = [s.obj("okonomi", 150, 250, 180, 60, okonomiyaki, active=False),
               s.obj("egg", 340, 262, 60, 40, egg_shells, active=False),
               s.obj("card", 448, 190, 60, 84, s.lucky_card, active=False)]
    return Room(bg, [spot(80, 240, 320, 130), spot(440, 180, 80, 110)], objects)


def _room10():
    """The griddle, close: crack the egg on it and the okonomiyaki cooks, toppings in a row."""
    bg = rect(0, 0, 540, 540, "#2a1f2e", outline=0) + rect(20, 80, 500, 400, s.IRON, 24)
    bg += rect(40, 100, 460, 360, "#55525f", 16, 3)
    for k in range(5):
        bg += line(60, 140 + k * 70, 480, 140 + k * 70, 2, s.INK, 0.25)
    bg += s.glow(270, 280, 240, s.LANTERN_GLOW, 0.06, 2)
    bg += rect(430, 20, 60, 120, s.WOOD_LIGHT, 8) + rect(448, 120, 24, 90, "#cfd3da", 4)
    # The batter bowl and the cabbage wait for the egg.
    bg += ellipse(120, 470, 90, 40, s.WHITE) + ellipse(120, 456, 72, 20, "#e9d3a0", 3)
    bg += circle(420, 470, 46, "#9ccc65") + stroke("M392 462 q28 -20 56 0 M398 482 q22 -14 44 0", 3, s.LEAF)
    # The egg drops onto the griddle and is cracked into the batter: its shell is left at the edge.
    okonomi = s.obj("okonomi", 40, 190, 460, 190, okonomiyaki, active=False)
    whole = s.obj("wholeEgg", 236, 110, 68, 80, egg, active=False)
    shells = s.obj("egg", 250, 396, 100, 60, egg_shells, active=False)
    y = whole.rect[1]
    anim = s.controller({"Start": (1.2, [s.track("wholeEgg", "active", (0, True), (0.6, False)),
                                         s.track("wholeEgg", "positionY", (0, y + 50), (0.4, y)),
                                         s.track("wholeEgg", "alpha", (0, 0), (0.4, 1)),
                                         s.track("egg", "active", (0, False), (0.6, True)),
                                         s.track("okonomi", "active", (0, False), (0.6, True)),
                                         s.track("okonomi", "alpha", (0.6, 0), (1.2, 1))])})
    return Room(bg, [spot(40, 100, 460, 360)], [okonomi, whole, shells], anim)


ROOMS.update({1: _room1, 2: _room2, 3: _room3, 4: _room4, 5: _room5, 6: _room6, 7: _room7, 8: _room8, 9: _room9,
              10: _room10})


# The east: the lantern alley, its booths and the storehouse.

# The alley's lanterns: three ropes of them, smaller towards the storehouse at the alley's end.
ALLEY_LANTERNS = [(270 + (k - 2.5) * (88 - depth * 26), 86 + depth * 36 + abs(k - 2.5) * (5 - depth), 40 - depth * 11,
                   50 - depth * 14) for depth in range(3) for k in range(6)]


def _alley_lanterns(lit):
    return "".join(s.lantern(x, y, w, h, (s.LANTERN_RED, s.LANTERN_ORANGE)[i % 2], lit)
                   for i, (x, y, w, h) in enumerate(ALLEY_LANTERNS))


def _storehouse_front(x, y, w, h):
    """The white storehouse with its dark tiled roof and a heavy door."""
    out = rect(x, y + h * 0.25, w, h * 0.75, s.WHITE) + rect(x, y + h * 0.8, w, h * 0.2, s.STONE_DARK)
    out += poly([(x - w * 0.12, y + h * 0.27), (x + w * 1.12, y + h * 0.27), (x + w * 0.85, y), (x + w * 0.15, y)], s.IRON)
    return out + rect(x + w * 0.35, y + h * 0.45, w * 0.3, h * 0.55, s.WOOD_DARK) + \
        line(x + w * 0.5, y + h * 0.45, x + w * 0.5, y + h, 3)


def _side_booths(side, roof, pictures):
    """A row of booths along one side of the alley, drawn in perspective (side -1 left, 1 right)."""
    def x(t):
        return 270 + side * (270 - t * 190)
    out = poly([(x(0), 130), (x(1), 232), (x(1), 320), (x(0), 500)], "#3a2740")
    out += poly([(x(0), 110), (x(1), 222), (x(1), 238), (x(0), 170)], roof)
    for k in range(4):
        t0, t1 = k / 4 + 0.06, k / 4 + 0.14
        out += poly([(x(t0), 110 + t0 * 112), (x(t1), 110 + t1 * 112), (x(t1), 170 + t1 * 68), (x(t0), 170 + t0 * 68)],
                    s.PAPER, 0)
    out += poly([(x(0), 390), (x(1), 300), (x(1), 320), (x(0), 430)], s.WOOD)
    for k, draw in enumerate(pictures):
        size = 84 - k * 26
        px = x(0.24 + k * 0.3) - size / 2
        out += place(px, 300 - k * 32 - size / 2, size, size, draw)
    return out


def _room11():
    """The lantern alley: game booths on the left, food stalls on the right, the storehouse at its end."""
    bg = _night(11, (470, 50, 22)) + s.ground(300, "#3a2c3c")
    bg += poly([(230, 300), (310, 300), (470, 540), (70, 540)], "#5a4650", 0)
    bg += _storehouse_front(200, 170, 140, 130)
    bg += _side_booths(-1, s.WATER, (GOLDFISH[0], PRIZES[1], _rings_sign))
    bg += _side_booths(1, s.LANTERN_RED, (SAUCES[0], BOWLS[0], _steam))
    for depth in range(3):
        bg += stroke(f"M{270 - (300 - depth * 80):g} {60 + depth * 38:g} Q270 {96 + depth * 38:g} "
                     f"{270 + (300 - depth * 80):g} {60 + depth * 38:g}", 3)
    bg += _alley_lanterns(True)
    kage = Obj("kage", (0, 0, 540, 540), rect(0, 0, 540, 540, "#0b0918", outline=0, opacity=0.72) + _alley_lanterns(False))
    return Room(bg, [spot(0, 120, 190, 380), spot(350, 120, 190, 380), spot(200, 170, 140, 130)], [kage])


def _booth_sign(x, y, draw):
    return s.paper_panel(x, y, 100, 80) + place(x + 20, y + 8, 60, 60, draw)


def _ice_cup(w, h):
    out = path(f"M{w * 0.2:g} {h * 0.5:g} Q{w * 0.5:g} {-h * 0.05:g} {w * 0.8:g} {h * 0.5:g} Z", s.WHITE)
    out += path(f"M{w * 0.25:g} {h * 0.35:g} Q{w * 0.5:g} {h * 0.15:g} {w * 0.75:g} {h * 0.35:g} L{w * 0.8:g} {h * 0.5:g} "
                f"H{w * 0.2:g} Z", "#e0434f", 0, 0.8)
    return out + poly([(w * 0.2, h * 0.5), (w * 0.8, h * 0.5), (w * 0.68, h * 0.95), (w * 0.32, h * 0.95)], s.WATER_LIGHT)


def _ring(cx, cy, r, colour):
    return ellipse(cx, cy, r, r * 0.35, "none", 8) + ellipse(cx, cy, r, r * 0.35, "none", 0) + \
        f'<ellipse cx="{cx:g}" cy="{cy:g}" rx="{r:g}" ry="{r * 0.35:g}" fill="none" stroke="{colour}" stroke-width="4"/>'


def _rings_sign(w, h):
    out = rect(w * 0.45, h * 0.2, w * 0.1, h * 0.7, s.WOOD_DARK, 2, 3)
    return out + _ring(w / 2, h * 0.55, w * 0.35, s.LANTERN_RED) + _ring(w / 2, h * 0.8, w * 0.35, s.WATER_LIGHT)


def _room12():
    """The game booths: ring toss, goldfish (the shaved ice on the second night) and the lottery."""
    bg = _night(12) + s.ground(430) + s.lantern_string(0, 36, 540, 36, 8, sag=18, size=0.7)
    for k, (roof, sign) in enumerate(((s.LANTERN_ORANGE, _rings_sign), (s.WATER, GOLDFISH[0]), (s.LEAF, PRIZES[0]))):
        bg += s.stall(12 + k * 176, 110, 164, 360, roof) + _booth_sign(44 + k * 176, 200, sign)
    bg += rect(210, 330, 120, 40, s.WATER, 10) + ellipse(270, 330, 60, 10, s.WATER_LIGHT, 3)
    bg += place(40, 310, 100, 60, _rings_sign) + place(390, 300, 100, 70, lambda w, h: s.paper_panel(10, 5, w - 20, h - 10))
    koori = Obj("koori", spot(176, 100, 188, 380), s.stall(6, 10, 176, 360, "#4aa3df", s.WHITE) +
                s.paper_panel(44, 100, 100, 80) + place(64, 104, 60, 70, _ice_cup) +
                place(30, 220, 130, 40, lambda w, h: "".join(place(k * 26, 0, 26, 40, SYRUPS[k]) for k in range(5))),
                active=False)
    return Room(bg, [spot(12 + k * 176, 110, 164, 360) for k in range(3)], [koori])


def _room13():
    """Goldfish scooping: five fish swim in a row across the tub (lock 60's clue)."""
    bg = rect(0, 0, 540, 540, "#2a1f2e", outline=0) + rect(20, 70, 500, 400, s.WATER, 40)
    bg += rect(44, 94, 452, 352, "#4f8fc0", 30, 3)
    for k in range(6):
        bg += stroke(f"M{70 + k * 70} {140 + (k % 3) * 90} q20 -10 40 0", 3, s.WATER_LIGHT, 0.6)
    for k, fish in enumerate((2, 2, 2, 0, 1)):
        bg += place(46 + k * 90, 220, 90, 90, GOLDFISH[fish])
    bg += circle(120, 420, 44, "none", 6) + line(150, 452, 210, 520, 10, s.WOOD_LIGHT)
    bg += circle(120, 420, 40, s.WHITE, 0, 0.5)
    return Room(bg, [])


def _room14():
    """Ring toss: pegs and rings, and the board with the second digit of lock 61."""
    bg = _night(14) + s.wood_panel(0, 340, 540, 200, s.WOOD_LIGHT, 3, 0)
    for k in range(4):
        x = 70 + k * 130
        bg += rect(x - 8, 380, 16, 80, s.WOOD_DARK, 3) + _ring(x, 450, 40, (s.LANTERN_RED, s.WATER_LIGHT)[k % 2])
    bg += s.paper_panel(150, 60, 240, 250) + s.position_mark(270, 280, 1, 3, 12)
    digit = Obj("digit", spot(150, 60, 240, 200), text={"content": "3", "size": 150, "color": s.WATER})
    return Room(bg, [], [digit])


def _room15():
    """The shaved-ice stand, second night: five syrup bottles on the shelf (lock 74's clue)."""
    bg = _second_night_sky(15) + s.wood_panel(0, 330, 540, 210, s.WOOD, 2, 0)
    bg += s.wood_panel(30, 300, 480, 36, s.WOOD_LIGHT, 1)
    for k, syrup in enumerate((2, 0, 3, 4, 1)):
        bg += place(40 + k * 94, 170, 90, 130, SYRUPS[syrup])
    bg += place(200, 380, 140, 130, _ice_cup)
    return Room(bg, [])


def _room16():
    """The lottery board: the prizes by rank, first at the top (lock 62's clue)."""
    bg = rect(0, 0, 540, 540, s.LEAF, outline=0) + s.stars(16, 10, 540)
    bg += s.wood_panel(60, 30, 420, 480, s.WOOD_DARK, 0, 16) + rect(80, 50, 380, 440, s.PAPER, 10)
    for k, prize in enumerate((0, 1, 3, 2)):
        y = 64 + k * 106
        bg += s.order_dots(165, y + 48, k + 1, 12, s.VERMILION) + line(240, y + 48, 300, y + 48, 4, s.PAPER_SHADE)
        bg += place(320, y, 100, 96, PRIZES[prize])
        if k < 3:
            bg += line(100, y + 102, 440, y + 102, 3, s.PAPER_SHADE)
    return Room(bg, [])


def _takoyaki_balls(w, h, rows, columns, cooked=True):
    out = ""
    for row in range(rows):
        for col in range(columns):
            cx, cy = (col + 0.5) * w / columns, (row + 0.5) * h / rows
            r = min(w / columns, h / rows) * 0.4
            out += circle(cx, cy, r, "#c98a3e" if cooked else "#e9d3a0", 3)
            if cooked:
                out += stroke(f"M{cx - r * 0.6:g} {cy - r * 0.2:g} q{r * 0.3:g} {-r * 0.4:g} {r * 0.6:g} 0 t{r * 0.6:g} 0",
                              3, "#5a2d16")
    return out


def _steam(w, h):
    return "".join(stroke(f"M{w * (0.25 + k * 0.25):g} {h:g} q-14 {-h * 0.25:g} 0 {-h * 0.5:g} t0 {-h * 0.45:g}", 5,
                          s.WHITE, 0.6) for k in range(3))


def _room17():
    """The food stalls: takoyaki plates (second night), the counter with the letter lock, the griddle."""
    bg = _night(17) + s.ground(430) + s.lantern_string(0, 36, 540, 36, 8, sag=18, size=0.7)
    for k, roof in enumerate((s.LANTERN_ORANGE, s.LANTERN_RED, "#2f6f8f")):
        bg += s.stall(12 + k * 176, 110, 164, 360, roof)
    # The takoyaki stall keeps its bamboo blind down until the second night.
    bg += rect(26, 189, 136, 175, "#c8a860", 0, 3) + "".join(line(28, 196 + k * 14, 160, 196 + k * 14, 2, s.GOLD_DARK)
                                                           for k in range(12))
    bg += rect(220, 290, 100, 50, s.WOOD_LIGHT, 6) + rect(376, 300, 124, 44, s.IRON, 8)
    bg += place(386, 296, 104, 30, lambda w, h: _takoyaki_balls(w, h, 1, 4, cooked=False))
    lock_sign = Obj("q", spot(240, 200, 60, 80), s.padlock(0, 0, 60, 80))
    tako = s.obj("tako", 26, 189, 136, 175, lambda w, h: rect(0, 0, w, h, "#3a2740", 0, 3) + s.lantern(w / 2, 40, 36, 44) +
                 rect(6, 110, w - 12, 40, s.PAPER, 6) + place(4, 90, w / 2 - 4, 70, SAUCES[0]) +
                 place(w / 2, 90, w / 2 - 4, 70, SAUCES[1]), active=False)
    yaki = s.obj("yaki", 376, 190, 124, 140, lambda w, h: _steam(w, h * 0.7) + place(
        10, h * 0.7, w - 20, h * 0.3, lambda bw, bh: _takoyaki_balls(bw, bh, 1, 4)), active=False)
    return Room(bg, [spot(12 + k * 176, 110, 164, 360) for k in range(3)], [lock_sign, tako, yaki])


def _room18():
    """Takoyaki plates, second night: six plates, three sauces (lock 69's clue), read row by row."""
    bg = _second_night_sky(18) + s.wood_panel(0, 170, 540, 370, s.WOOD_LIGHT, 4, 0)
    for k, sauce in enumerate((0, 1, 0, 2, 2, 1)):
        x, y = 40 + (k % 3) * 160, 200 + (k // 3) * 160
        bg += ellipse(x + 70, y + 80, 74, 60, s.WHITE) + place(x, y + 10, 140, 140, SAUCES[sauce])
    return Room(bg, [])


def _room19():
    """The stall counter: a locked box; once the letter lock opens, six bowls stand in its place."""
    bg = rect(0, 0, 540, 540, "#3a2740", outline=0) + s.stall_roof(-10, 0, 560, 70, s.LANTERN_RED)
    bg += s.lantern(90, 150, 60, 76, s.LANTERN_ORANGE) + s.lantern(450, 150, 60, 76, s.LANTERN_ORANGE)
    bg += s.wood_panel(0, 360, 540, 180, s.WOOD, 3, 0)
    box = s.obj("q", 170, 200, 200, 170, lambda w, h: s.wood_panel(4, 30, w - 8, h - 34, s.VERMILION_DARK, 1) +
                rect(10, 4, w - 20, 34, s.VERMILION, 6) + s.padlock(w / 2 - 34, 50, 68, 84))
    bowls = Obj("bowls", spot(20, 300, 500, 90), children=[
        Obj(f"bowl{k}", (-210 + k * 84, 0, 80, 80), BOWLS[bowl](80, 80)) for k, bowl in enumerate((1, 3, 2, 1, 3, 0))],
        active=False)
    faded = [f"bowls/{bowl.name}" for bowl in bowls.children]
    anim = s.controller({"Start": (0.6, s.appear("bowls", bowls.rect[1], 30, 0.6, faded))})
    return Room(bg, [spot(170, 200, 200, 170)], [box, bowls], anim)


def _riddle_paper(w, h):
    return s.paper_panel(4, 4, w - 12, h - 12) + line(24, 24, w - 36, 24, 3, s.VERMILION)


def _room20():
    """The takoyaki griddle: turn the takoyaki with the pick and the riddle paper under them shows."""
    bg = rect(0, 0, 540, 540, "#2a1f2e", outline=0) + rect(30, 40, 480, 300, s.IRON, 20)
    bg += place(60, 60, 420, 260, lambda w, h: _takoyaki_balls(w, h, 3, 5, cooked=False))
    bg += s.wood_panel(0, 360, 540, 180, s.WOOD_DARK, 2, 0)
    riddle = Obj("riddle", (0, -20, 430, 130), text={"id": "ST_CLUE020", "size": 22, "min_size": 18, "color": INK})
    yaki = Obj("yaki", (0, 0, 540, 540), children=[
        Obj("balls", spot(60, 60, 420, 260), _takoyaki_balls(420, 260, 3, 5)),
        Obj("paper", (0, -130, 470, 190), _riddle_paper(470, 190), children=[riddle])], active=False)
    anim = s.controller({"Start": (0.8, s.appear("yaki", 0, 0, 0.8, ["yaki/balls", "yaki/paper", "yaki/paper/riddle"]))})
    return Room(bg, [spot(30, 40, 480, 300)], [yaki], anim)


ROOMS.update({11: _room11, 12: _room12, 13: _room13, 14: _room14, 15: _room15, 16: _room16, 17: _room17, 18: _room18,
              19: _room19, 20: _room20})


def _mini_chest(x, y, w, h, name):
    """A chest seen across the storehouse; returns its drawing and its drawers' rectangles."""
    layout, tone, kind = s.CHESTS[name]
    sx, sy = w / 460, h / 430
    out = rect(x, y, w, h, s.WOOD_DARK, 8) + s.emblem(x + w / 2, y, 10, kind)
    boxes = [(x + (dx - 40) * sx, y + (dy - 50) * sy, dw * sx, dh * sy) for dx, dy, dw, dh in layout]
    for bx, by, bw, bh in boxes:
        out += rect(bx, by, bw, bh, tone, 4, 3) + circle(bx + bw / 2, by + bh / 2, 5, s.GOLD, 2)
    return out, boxes


def _room21():
    """The storehouse: chest A on the left, chest B on the right, the passage door between."""
    bg = rect(0, 0, 540, 540, "#3b2a22", outline=0)
    for k in range(9):
        bg += line(k * 64 + 20, 0, k * 64 + 20, 380, 3, s.INK, 0.35)
    bg += rect(0, 0, 540, 40, s.WOOD_DARK, 0) + s.wood_panel(0, 380, 540, 160, s.WOOD, 3, 0)
    bg += rect(205, 150, 130, 240, s.IRON, 6) + rect(220, 165, 100, 225, "#1a1422", 4)
    bg += s.lantern(270, 110, 40, 50, s.LANTERN_ORANGE)
    for x in (60, 380):  # barred windows with the night outside
        bg += rect(x, 62, 100, 56, s.SKY_TOP, 4) + (s.moon(410, 84, 12) if x == 380 else "")
        bg += "".join(line(x + 20 * k, 64, x + 20 * k, 116, 5, s.WOOD_DARK) for k in range(1, 5))
    for x in (40, 420):  # straw rice bags on the floor
        bg += ellipse(x + 40, 470, 46, 34, "#d9c27a") + line(x + 6, 470, x + 74, 470, 3, s.GOLD_DARK)
    marks = []
    for side, (name, x) in enumerate((("A", 20), ("B", 345))):
        art, boxes = _mini_chest(x, 150, 175, 250, name)
        bg += art
        for k, (bx, by, bw, bh) in enumerate(boxes):
            marks.append(Obj(f"q{side * 5 + k}", spot(bx + bw - 26, by + 4, 22, 28), s.padlock(0, 0, 22, 28)))
    return Room(bg, [spot(20, 140, 175, 270), spot(205, 150, 130, 240), spot(345, 140, 175, 270)], marks)


def _room22():
    """The storehouse passage: four lanterns along the beam, lit and unlit (lock 57's clue)."""
    bg = rect(0, 0, 540, 540, "#2e2233", outline=0)
    bg += poly([(0, 0), (200, 170), (200, 400), (0, 540)], "#4a3428") + poly([(540, 0), (340, 170), (340, 400), (540, 540)],
                                                                            "#4a3428")
    bg += poly([(0, 540), (200, 400), (340, 400), (540, 540)], s.WOOD_DARK)
    bg += rect(200, 170, 140, 230, "#1a1422", 0) + rect(222, 200, 96, 200, s.VERMILION_DARK, 6)
    bg += circle(300, 300, 6, s.GOLD) + s.glow(270, 300, 90, s.GOLD, 0.08, 2)
    bg += s.wood_panel(0, 40, 540, 26, s.WOOD, 0)
    for k, lantern in enumerate((0, 1, 0, 1)):
        bg += place(30 + k * 130, 60, 90, 110, LANTERNS[lantern])
    return Room(bg, [spot(200, 170, 140, 230)])


# The altar: four panels, three ball slots and the panel of the button lock, as drawing rectangles.
ALTAR_PANELS = [(38 + k * 120, 70, 104, 110) for k in range(4)]
ALTAR_SLOTS = [(90 + k * 130, 230, 100, 100) for k in range(3)]
ALTAR_LOCK = (195, 380, 150, 100)
PANEL_ORDER = (3, 0, 2, 1)  # lock 66, one wheel per panel


def _sacred_rope():
    """The twisted straw rope across the top of the altar."""
    out = path("M0 20 Q270 58 540 20 L540 44 Q270 82 0 44 Z", "#d9c27a")
    for k in range(12):
        x = 22 + k * 45
        out += stroke(f"M{x} {30 + 20 * math.sin(math.pi * x / 540):g} l16 18", 3, s.GOLD_DARK)
    return out


def _room23():
    """The altar: carved panels, the glass-ball slots, and the button panel below."""
    bg = rect(0, 0, 540, 540, "#24162b", outline=0) + rect(10, 30, 520, 500, s.VERMILION_DARK, 12)
    bg += _sacred_rope() + rect(20, 200, 500, 160, "#5b1d16", 8, 3)
    for x in (80, 460):  # candles beside the button panel
        bg += rect(x - 24, 470, 48, 20, s.GOLD_DARK, 4) + rect(x - 10, 400, 20, 72, s.WHITE, 3)
        bg += s.glow(x, 388, 40, s.LANTERN_GLOW, 0.2, 2) + path(f"M{x} 372 q12 16 0 28 q-12 -12 0 -28 Z", s.LANTERN_LIGHT, 2)
    for k, (x, y, w, h) in enumerate(ALTAR_PANELS):
        bg += s.wood_panel(x, y, w, h, s.WOOD_LIGHT, 0) + place(x + 22, y + 10, 60, 60, PANEL_SIGNS[PANEL_ORDER[k]])
        bg += s.order_dots(x + w / 2, y + 90, k + 1, 5)
    for x, y, w, h in ALTAR_SLOTS:
        bg += circle(x + w / 2, y + h / 2, w / 2 - 4, s.GOLD) + circle(x + w / 2, y + h / 2, w / 2 - 16, "#1a1422")
    bg += rect(ALTAR_LOCK[0] - 10, ALTAR_LOCK[1] - 10, 170, 120, s.IRON, 10)
    for k in range(3):
        bg += circle(225 + k * 45, 430, 16, s.VERMILION)
    balls = [s.obj(f"tama{k}", x + 10, y + 10, w - 20, h - 20, s.glass_ball(k + 1), active=False)
             for k, (x, y, w, h) in enumerate(ALTAR_SLOTS)]
    cover = s.obj("q", *ALTAR_LOCK, lambda w, h: s.wood_panel(0, 0, w, h, s.WOOD, 1) + s.padlock(w / 2 - 22, 20, 44, 56))
    clear = s.obj("clear", 30, 370, 140, 130, lambda w, h: s.glow(w / 2, h / 2, h * 0.7, s.MOON, 0.25) +
                  circle(w / 2, h / 2, h * 0.38, "#dfe6ee") + circle(w / 2, h / 2, h * 0.28, s.WHITE, 3), active=False)
    light = s.obj("endLight", 0, 0, 540, 540, lambda w, h: s.glow(w / 2, h / 2, w * 0.7, s.LANTERN_LIGHT, 0.35, 4),
                  alpha=0, active=False)
    triggers = {f"Start{k + 1}": (0.6, s.appear(ball.name, ball.rect[1], 40, 0.6)) for k, ball in enumerate(balls)}
    triggers["StartEnd"] = (1.5, [s.track("endLight", "active", (0, True)), s.track("endLight", "alpha", (0, 0), (1.5, 1))] +
                            [s.track(ball.name, "scale", (0, 1), (0.75, 1.25), (1.5, 1)) for ball in balls])
    spots = [spot(*box) for box in ALTAR_PANELS + ALTAR_SLOTS + [ALTAR_LOCK]]
    return Room(bg, spots, balls + [cover, clear, light], s.controller(triggers))


def _altar_panel(k):
    """Rooms 24 to 27: one altar panel, close, its carving and its place dots."""
    def room():
        bg = rect(0, 0, 540, 540, s.VERMILION_DARK, outline=0) + s.stars(24 + k, 6, 540)
        bg += s.wood_panel(60, 40, 420, 460, (s.WOOD_LIGHT, s.WOOD, s.WOOD_LIGHT, s.WOOD)[k], 0, 18)
        bg += rect(90, 70, 360, 330, s.PAPER, 12) + place(120, 90, 300, 290, PANEL_SIGNS[PANEL_ORDER[k]])
        bg += s.order_dots(270, 450, k + 1, 14, s.GOLD)
        return Room(bg, [])
    return room


def _room28():
    """Chest A: balls 1 and 2, the two masks and the egg; cards in the lower three on the second night."""
    ball1, ball2 = s.glass_ball(1), s.glass_ball(2)
    return s.chest_room("A", [(ball1, None), (ball2, None), (fox_mask, s.lucky_card), (fox_mask, s.lucky_card),
                              (egg, s.lucky_card)], seed=28)


def _cup(w, h):
    return path(f"M{w * 0.1:g} {h - 6:g} Q{w * 0.12:g} {h * 0.15:g} {w / 2:g} {h * 0.1:g} Q{w * 0.88:g} {h * 0.15:g} "
                f"{w * 0.9:g} {h - 6:g} Z", s.VERMILION) + rect(w * 0.05, h - 18, w * 0.9, 14, s.VERMILION_DARK, 5, 3) + \
        ellipse(w * 0.35, h * 0.35, w * 0.08, h * 0.14, s.WHITE, 0, 0.4)


def _room51():
    """The cup game, second night: three cups on the altar cloth, a card under one."""
    bg = rect(0, 0, 540, 540, "#24162b", outline=0) + rect(0, 14, 540, 30, s.VERMILION)
    bg += rect(20, 240, 500, 240, s.VERMILION_DARK, 14) + rect(40, 260, 460, 200, "#b9342a", 10, 3)
    bg += s.lantern(90, 130, 60, 76) + s.lantern(450, 130, 60, 76)
    bg += place(210, 60, 120, 120, lambda w, h: s.glow(w / 2, h / 2, w / 2, s.MOON, 0.2) + circle(w / 2, h / 2, w * 0.3, s.STONE))
    boxes = [(50 + k * 150, 250, 140, 170) for k in range(3)]
    cards = [s.obj(f"card{k}", x + 30, y + 40, 80, 110, s.lucky_card, active=False) for k, (x, y, w, h) in enumerate(boxes)]
    cups = [s.obj(f"tama{k}", *box, _cup) for k, box in enumerate(boxes)]
    return Room(bg, [spot(*box) for box in boxes], cards + cups)


ROOMS.update({21: _room21, 22: _room22, 23: _room23, 28: _room28, 51: _room51})
ROOMS.update({24 + k: _altar_panel(k) for k in range(4)})
