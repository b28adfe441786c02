"""The one look of the whole house: a summer festival at night. Flat shapes with a dark ink outline,
a night palette, soft glows made of translucent circles and simple two-tone shading.

Every primitive returns an SVG fragment in drawing coordinates (top-left origin, y down), so a room
is drawn in the same units as its 540 x 540 background; `spot` turns such a rectangle into the room
units that hotspots and objects use. The builders at the end (`wheel_lock`, `text_lock`,
`button_lock`, `chest_room`) make the rooms every area shares in one layout.
"""

import math

from . import Obj, Room

SIZE = 540

# Palette.
INK = "#1d1a2b"
SKY_TOP = "#15112e"
SKY = "#2a1f4d"
PLUM = "#4a2a5e"
DUSK = "#6b3a6b"
MOON = "#f6efc9"
STAR = "#fff6d8"
LANTERN_RED = "#d9412b"
LANTERN_ORANGE = "#f28a2e"
LANTERN_GLOW = "#ffb347"
LANTERN_LIGHT = "#ffe2a0"
UNLIT = "#463a4c"
VERMILION = "#d8452c"
VERMILION_DARK = "#9e2c1d"
WOOD = "#8a5a3b"
WOOD_DARK = "#5e3a26"
WOOD_LIGHT = "#b07a4f"
PAPER = "#f3e6c8"
PAPER_SHADE = "#d9c59c"
GOLD = "#e8b64a"
GOLD_DARK = "#a97b22"
STONE = "#8c8aa0"
STONE_DARK = "#5d5b72"
IRON = "#3a3748"
WATER = "#3f78a8"
WATER_LIGHT = "#7fb6da"
LEAF = "#4f8a4a"
WHITE = "#fbf7ee"
NIGHT_GROUND = "#2b2238"

LINE = 4


def ink(width=LINE):
    return f' stroke="{INK}" stroke-width="{width:g}" stroke-linejoin="round" stroke-linecap="round"'


def _paint(fill, outline, opacity):
    out = f' fill="{fill}"'
    if outline:
        out += ink(outline)
    if opacity is not None:
        out += f' opacity="{opacity:g}"'
    return out


# Shapes: `outline` is the ink width (0 for none).

def rect(x, y, w, h, fill, rx=0, outline=LINE, opacity=None):
    corner = f' rx="{rx:g}"' if rx else ""
    return f'<rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}"{corner}{_paint(fill, outline, opacity)}/>'


def circle(cx, cy, r, fill, outline=LINE, opacity=None):
    return f'<circle cx="{cx:g}" cy="{cy:g}" r="{r:g}"{_paint(fill, outline, opacity)}/>'


def ellipse(cx, cy, rx, ry, fill, outline=LINE, opacity=None):
    return f'<ellipse cx="{cx:g}" cy="{cy:g}" rx="{rx:g}" ry="{ry:g}"{_paint(fill, outline, opacity)}/>'


def poly(points, fill, outline=LINE, opacity=None):
    text = " ".join(f"{x:g},{y:g}" for x, y in points)
    return f'<polygon points="{text}"{_paint(fill, outline, opacity)}/>'


def path(d, fill, outline=LINE, opacity=None):
    return f'<path d="{d}"{_paint(fill, outline, opacity)}/>'


def line(x1, y1, x2, y2, width=LINE, colour=INK, opacity=None):
    alpha = f' opacity="{opacity:g}"' if opacity is not None else ""
    return (f'<line x1="{x1:g}" y1="{y1:g}" x2="{x2:g}" y2="{y2:g}" stroke="{colour}" stroke-width="{width:g}" '
            f'stroke-linecap="round"{alpha}/>')


def stroke(d, width=LINE, colour=INK, opacity=None):
    """An open line along path `d`."""
    alpha = f' opacity="{opacity:g}"' if opacity is not None else ""
    return (f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width:g}" stroke-linecap="round" '
            f'stroke-linejoin="round"{alpha}/>')


def star_shape(cx, cy, r, fill, points=5, inner=0.45, outline=LINE):
    corners = []
    for i in range(points * 2):
        radius = r if i % 2 == 0 else r * inner
        angle = math.pi * i / points - math.pi / 2
        corners.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return poly(corners, fill, outline)


def gradient(ident, stops, x2=0, y2=1):
    """A linear gradient definition (top to bottom by default); use fill="url(#ident)"."""
    colours = "".join(f'<stop offset="{offset:g}" stop-color="{colour}"/>' for offset, colour in stops)
    return (f'<defs><linearGradient id="{ident}" x1="0" y1="0" x2="{x2:g}" y2="{y2:g}">{colours}'
            f'</linearGradient></defs>')


def place(x, y, w, h, draw):
    """Picture function `draw` (w, h) -> SVG drawn into the drawing rectangle (x, y, w, h)."""
    return f'<g transform="translate({x:g} {y:g})">{draw(w, h)}</g>'


def picture_set(draw, kinds):
    """Picture functions (w, h) -> SVG, one for each of `kinds`, from `draw(kind, cx, cy, r)` that
    draws that kind centred at (cx, cy) within radius r of its box."""
    return [lambda w, h, kind=kind: draw(kind, w / 2, h / 2, min(w, h) / 2 - 4) for kind in kinds]


def obj(name, x, y, w, h, draw, **options):
    """An object whose picture `draw` fills the drawing rectangle (x, y, w, h)."""
    return Obj(name, spot(x, y, w, h), draw(w, h), **options)


def spot(x, y, w, h):
    """A drawing rectangle (top-left, y down) as a room rectangle (centre, y up)."""
    return (x + w / 2 - SIZE / 2, SIZE / 2 - y - h / 2, w, h)


def inside(parent, x, y, w, h):
    """A drawing rectangle as a child rectangle, relative to its parent object's room rectangle."""
    px, py, _, _ = parent
    cx, cy, _, _ = spot(x, y, w, h)
    return (cx - px, cy - py, w, h)


# Night scenery.

def sky(top=SKY_TOP, bottom=PLUM, ident="sky", height=SIZE):
    return gradient(ident, [(0, top), (1, bottom)]) + rect(0, 0, SIZE, height, f"url(#{ident})", outline=0)


def stars(seed, count=24, height=220):
    """Small stars at places that follow from `seed`, so each room has its own sky."""
    out = []
    for i in range(count):
        x = (seed * 97 + i * 211) % SIZE
        y = (seed * 53 + i * 137) % height
        out.append(circle(x, y, 1.5 + (i % 3) * 0.8, STAR, outline=0, opacity=0.5 + (i % 4) * 0.12))
    return "".join(out)


def moon(cx, cy, r=34):
    return glow(cx, cy, r * 2.2, MOON, 0.12) + circle(cx, cy, r, MOON, outline=3) + \
        circle(cx - r * 0.3, cy - r * 0.2, r * 0.22, "#e6dcae", outline=0)


def glow(cx, cy, r, colour=LANTERN_GLOW, strength=0.18, rings=3):
    """A soft light fading out from its centre: as strong as `rings` translucent discs laid one on
    another, but smooth, so that it shows no rings however large the screen draws it."""
    stops = [(0.0, 1 - (1 - strength) ** rings)]
    stops += [(1 - (i + 0.5) / (rings + 1), 1 - (1 - strength) ** (i + 1)) for i in reversed(range(rings))]
    stops.append((1.0, 0.0))
    name = f"glow{colour.lstrip('#')}{round(strength * 100)}{rings}"
    gradient = "".join(f'<stop offset="{offset:.3f}" stop-color="{colour}" stop-opacity="{alpha:.3f}"/>'
                       for offset, alpha in stops)
    return (f'<defs><radialGradient id="{name}">{gradient}</radialGradient></defs>'
            f'<circle cx="{cx:g}" cy="{cy:g}" r="{r:g}" fill="url(#{name})"/>')


def ground(top, colour=NIGHT_GROUND, edge=None):
    out = rect(-10, top, SIZE + 20, SIZE - top + 10, colour, outline=0)
    if edge:
        out += rect(-10, top, SIZE + 20, 10, edge, outline=0)
    return out + line(-10, top, SIZE + 10, top)


# Festival pieces.

def lantern(cx, cy, w=44, h=56, colour=LANTERN_RED, lit=True, mark=""):
    """A paper chochin: ribbed body between black caps; lit ones glow. `mark` is drawn on its belly."""
    body = colour if lit else UNLIT
    out = glow(cx, cy, h * 1.3, LANTERN_GLOW, 0.16) if lit else ""
    out += line(cx, cy - h / 2 - 14, cx, cy - h / 2, 3)
    out += ellipse(cx, cy, w / 2, h / 2, body)
    if lit:
        out += ellipse(cx - w * 0.12, cy - h * 0.05, w * 0.22, h * 0.32, LANTERN_LIGHT, outline=0, opacity=0.45)
    for k in (-1, 1):
        out += stroke(f"M{cx - w * 0.46:g} {cy + k * h * 0.2:g} Q{cx:g} {cy + k * h * 0.28:g} "
                      f"{cx + w * 0.46:g} {cy + k * h * 0.2:g}", 2, INK, 0.6)
    out += rect(cx - w * 0.3, cy - h / 2 - 5, w * 0.6, 9, INK, 2, outline=0)
    out += rect(cx - w * 0.3, cy + h / 2 - 4, w * 0.6, 9, INK, 2, outline=0)
    return out + mark


def lantern_string(x1, y1, x2, y2, count, colours=(LANTERN_RED, LANTERN_ORANGE), sag=30, size=1.0, lit=True):
    """A sagging rope with lanterns hanging from it."""
    mx, my = (x1 + x2) / 2, (y1 + y2) / 2 + sag
    out = stroke(f"M{x1:g} {y1:g} Q{mx:g} {my:g} {x2:g} {y2:g}", 3)
    for i in range(count):
        t = (i + 0.5) / count
        x = (1 - t) ** 2 * x1 + 2 * t * (1 - t) * mx + t * t * x2
        y = (1 - t) ** 2 * y1 + 2 * t * (1 - t) * my + t * t * y2
        out += lantern(x, y + 14 + 28 * size, 34 * size, 42 * size, colours[i % len(colours)], lit)
    return out


def stall_roof(x, y, w, h, colour=VERMILION, stripe=PAPER, stripes=6):
    """A striped awning with a scalloped lower edge."""
    out = rect(x, y, w, h, colour)
    step = w / (stripes * 2)
    for i in range(stripes):
        out += rect(x + (2 * i + 1) * step, y + 2, step, h - 4, stripe, outline=0)
    scallops = "".join(f"A{step / 2:g} {step / 2:g} 0 0 0 {x + (i + 1) * step:g} {y + h:g} " for i in range(stripes * 2))
    out += path(f"M{x:g} {y + h:g} {scallops}Z", colour, outline=3)
    return out + rect(x, y, w, h, "none")


def stall(x, y, w, h, roof=VERMILION, stripe=PAPER, inside_colour="#3a2740", counter=WOOD):
    """A booth seen from the front: posts, awning, a shaded inside and a counter. Returns the SVG;
    the inside spans (x + 14, y + 0.24 h) to (x + w - 14, y + 0.7 h)."""
    roof_h = h * 0.22
    out = rect(x + 4, y + roof_h, 14, h - roof_h, WOOD_DARK) + rect(x + w - 18, y + roof_h, 14, h - roof_h, WOOD_DARK)
    out += rect(x + 14, y + roof_h, w - 28, h * 0.5, inside_colour)
    out += rect(x + 14, y + roof_h, w - 28, h * 0.08, INK, outline=0, opacity=0.35)
    out += stall_roof(x - 8, y, w + 16, roof_h, roof, stripe)
    out += wood_panel(x, y + h * 0.7, w, h * 0.3, counter)
    return out


def wood_panel(x, y, w, h, tone=WOOD, grain=3, rx=4):
    """Boards with a lighter top edge and a few grain lines."""
    shade = {WOOD: WOOD_DARK, WOOD_LIGHT: WOOD, WOOD_DARK: "#3e2718"}.get(tone, WOOD_DARK)
    out = rect(x, y, w, h, tone, rx)
    out += rect(x + 3, y + h * 0.72, w - 6, h * 0.26, shade, outline=0, opacity=0.55)
    for i in range(grain):
        gy = y + h * (i + 1) / (grain + 1)
        out += stroke(f"M{x + w * 0.08:g} {gy:g} Q{x + w * 0.5:g} {gy - 5:g} {x + w * 0.92:g} {gy:g}", 2, shade, 0.8)
    return out + rect(x, y, w, h, "none", rx)


def paper_panel(x, y, w, h, rx=8, fill=PAPER):
    """Cream paper on a thin shadow: signboards, notes, the riddle."""
    return rect(x + 6, y + 6, w, h, INK, rx, outline=0, opacity=0.35) + rect(x, y, w, h, fill, rx) + \
        stroke(f"M{x + 10:g} {y + h - 10:g} H{x + w - 10:g}", 3, PAPER_SHADE)


def closeup_frame(fill=PAPER, wall=PLUM, seed=0):
    """The backdrop of a close-up: a dim wall and a large panel in front of it."""
    return rect(0, 0, SIZE, SIZE, wall, outline=0) + stars(seed, 10, 40) + \
        wood_panel(20, 40, 500, 480, WOOD_DARK, 0, 16) + rect(44, 64, 452, 432, fill, 10)


# Locks and chests.

def padlock(x, y, w, h, colour=GOLD):
    """A small padlock: the mark of a lock still shut."""
    out = stroke(f"M{x + w * 0.25:g} {y + h * 0.45:g} V{y + h * 0.3:g} A{w * 0.25:g} {w * 0.25:g} 0 0 1 "
                 f"{x + w * 0.75:g} {y + h * 0.3:g} V{y + h * 0.45:g}", max(w * 0.12, 3), INK)
    out += rect(x + w * 0.08, y + h * 0.42, w * 0.84, h * 0.56, colour, w * 0.1)
    out += circle(x + w / 2, y + h * 0.64, w * 0.09, INK, outline=0)
    return out + rect(x + w * 0.46, y + h * 0.64, w * 0.08, h * 0.2, INK, outline=0)


def wheel_frame(x, y, w, h):
    """The window of one wheel: a recessed slot with a notch above and below, hinting it turns."""
    out = rect(x - 8, y - 8, w + 16, h + 16, IRON, 12)
    out += rect(x, y, w, h, WHITE, 8, outline=3)
    out += rect(x + 4, y + h * 0.82, w - 8, h * 0.14, PAPER_SHADE, 5, outline=0)
    out += poly([(x + w / 2 - 9, y - 10), (x + w / 2 + 9, y - 10), (x + w / 2, y - 2)], GOLD, 2)
    return out


def lock_plate(icon, seed=0):
    """A lock room's backdrop: a riveted wooden plate, with a brass badge at the top showing what the
    lock guards (`icon` is drawn in the 120 x 96 badge at (210, 52))."""
    out = rect(0, 0, SIZE, SIZE, SKY_TOP, outline=0) + stars(seed, 14, SIZE)
    out += rect(34, 40 + 8, 472, 470, INK, 26, outline=0, opacity=0.4)
    out += wood_panel(30, 36, 480, 468, WOOD_DARK, 4, 26)
    out += rect(52, 170, 436, 250, "#2e2233", 18)
    for cx, cy in ((58, 64), (482, 64), (58, 476), (482, 476)):
        out += circle(cx, cy, 9, GOLD)
    out += rect(198, 44, 144, 116, GOLD, 14) + rect(210, 52, 120, 96, PAPER, 8, outline=3)
    out += f'<g transform="translate(210 52)">{icon}</g>'
    out += circle(270, 462, 20, IRON) + rect(265, 462, 10, 22, INK, outline=0)
    return out


def wheel_row(count, top=200, height=190, margin=70, gap=14):
    """The drawing rectangles of `count` wheels or buttons side by side on a lock plate."""
    width = min(96, (SIZE - 2 * margin - gap * (count - 1)) / count)
    h = min(height, width * 1.5)
    left = SIZE / 2 - (count * width + gap * (count - 1)) / 2
    return [(left + i * (width + gap), top + (height - h) / 2, width, h) for i in range(count)]


def wheel_boxes(count):
    """Wheels in one row, or in two rows when there are more than five (so each stays large)."""
    if count <= 5:
        return wheel_row(count)
    first = (count + 1) // 2
    return wheel_row(first, top=180, height=112) + wheel_row(count - first, top=300, height=112)


def wheel_lock(icon, pictures, count, seed=0, extra=""):
    """A lock of `count` picture wheels; `pictures` are functions (w, h) -> SVG, value k is picture
    k. Each wheel is a node whose children pic0.. are its pictures, the first one shown."""
    boxes = wheel_boxes(count)
    background = lock_plate(icon, seed) + "".join(wheel_frame(*box) for box in boxes) + extra
    objects = []
    for i, box in enumerate(boxes):
        x, y, w, h = box
        size = w - 10
        wheel = spot(*box)
        pics = [Obj(f"pic{k}", inside(wheel, x + 5, y + (h - size) / 2 - h * 0.06, size, size), draw(size, size),
                    active=(k == 0)) for k, draw in enumerate(pictures)]
        objects.append(Obj(f"wheel{i}", wheel, children=pics))
    return Room(background, [spot(*box) for box in boxes], objects)


def text_lock(icon, count, first="0", seed=0, extra=""):
    """A lock of `count` digit or letter wheels, each a text label the rules fill."""
    boxes = wheel_boxes(count)
    background = lock_plate(icon, seed) + "".join(wheel_frame(*box) for box in boxes) + extra
    size = round(min(boxes[0][2], boxes[0][3]) * 0.62)
    objects = [Obj(f"wheel{i}", spot(*box), text={"content": first, "size": size, "color": INK})
               for i, box in enumerate(boxes)]
    return Room(background, [spot(*box) for box in boxes], objects)


def button_lock(icon, faces, seed=0, extra="", places=None):
    """A lock of round push buttons, at most three to a row; `faces` are functions (w, h) -> SVG
    drawn on each button. Button k stands at place `places[k]` (left to right, row by row; its own
    number when not given)."""
    count = len(faces)
    rows = (count + 2) // 3
    per_row = (count + rows - 1) // rows
    boxes = []
    for row in range(rows):
        in_row = min(per_row, count - row * per_row)
        top = 295 - rows * 62 + row * 124
        boxes += wheel_row(in_row, top=top, height=110, margin=90, gap=36)
    boxes = [boxes[place] for place in places or range(count)]
    art = lock_plate(icon, seed) + extra
    for (x, y, w, h), face in zip(boxes, faces):
        r = min(w, h) / 2
        cx, cy = x + w / 2, y + h / 2
        art += circle(cx, cy + 6, r + 6, IRON) + circle(cx, cy, r, VERMILION) + circle(cx, cy, r * 0.8, PAPER, 3)
        art += f'<g transform="translate({cx - r * 0.75:g} {cy - r * 0.75:g})">{face(r * 1.5, r * 1.5)}</g>'
    return Room(art, [spot(*box) for box in boxes])


# The two chest layouts: drawing rectangles of the drawers, in hotspot order.
CHEST5 = [(60, 70, 205, 88), (275, 70, 205, 88), (60, 172, 420, 88), (60, 274, 420, 88), (60, 376, 420, 88)]
CHEST4 = [(60, 70, 205, 190), (275, 70, 205, 190), (60, 274, 205, 190), (275, 274, 205, 190)]


def drawer_front(x, y, w, h, tone=WOOD):
    """A closed drawer: a board with an iron pull."""
    out = wood_panel(x, y, w, h, tone, 1, 6)
    cx, cy = x + w / 2, y + h / 2
    out += rect(cx - 22, cy - 8, 44, 16, IRON, 6, 3)
    return out + stroke(f"M{cx - 14:g} {cy + 4:g} Q{cx:g} {cy + 18:g} {cx + 14:g} {cy + 4:g}", 4, GOLD)


# The three chests of the house, told apart by their wood and by the emblem on their top rail.
CHESTS = {"A": (CHEST5, WOOD, "circle"), "B": (CHEST5, "#8a3f32", "diamond"), "C": (CHEST4, "#6f6a3a", "triangle")}


def emblem(cx, cy, r, kind):
    if kind == "circle":
        return circle(cx, cy, r, GOLD, 3)
    if kind == "diamond":
        return poly([(cx, cy - r * 1.2), (cx + r * 1.2, cy), (cx, cy + r * 1.2), (cx - r * 1.2, cy)], GOLD, 3)
    return poly([(cx, cy - r * 1.2), (cx + r * 1.2, cy + r), (cx - r * 1.2, cy + r)], GOLD, 3)


def chest_icon(name, index):
    """A little chest for a lock's badge (120 x 96), the drawer it opens lit up."""
    layout, tone, kind = CHESTS[name]
    out = rect(18, 8, 84, 80, tone, 6, 3) + emblem(60, 8, 7, kind)
    for i, (x, y, w, h) in enumerate(layout):
        sx, sy = 18 + (x - 40) / 460 * 84, 8 + (y - 50) / 430 * 80
        fill = LANTERN_GLOW if i == index else WOOD_LIGHT
        out += rect(sx + 2, sy + 1, w / 460 * 84 - 4, h / 430 * 80 - 3, fill, 2, 2)
    return out


def chest(name, seed=0):
    """A storehouse tansu on its floor, all drawers closed."""
    layout, tone, kind = CHESTS[name]
    out = rect(0, 0, SIZE, SIZE, "#221a33", outline=0) + stars(seed, 8, 30)
    out += wood_panel(0, 470, SIZE, 70, WOOD_DARK, 2, 0)
    out += rect(46, 56, 460, 440, INK, 14, outline=0, opacity=0.4)
    out += wood_panel(40, 50, 460, 430, WOOD_DARK, 0, 14)
    for cx, cy in ((40, 50), (500, 50), (40, 480), (500, 480)):
        out += rect(cx - 18, cy - 18, 36, 36, IRON, 6, 3)
    for box in layout:
        out += drawer_front(*box, tone)
    return out + emblem(270, 50, 16, kind)


def open_drawer(w, h):
    """The look of a pulled-out drawer, in a box of w x h: its dark inside above its front."""
    front = h * 0.4
    out = poly([(8, h - front), (w - 8, h - front), (w - 20, 10), (20, 10)], "#3a2418")
    out += poly([(20, 10), (w - 20, 10), (w - 26, 24), (26, 24)], WOOD_LIGHT, 2)
    out += drawer_front(2, h - front - 2, w - 4, front, WOOD_LIGHT)
    return out


def chest_room(name, contents, seed=0):
    """A drawer chest: the drawers of chest `name`, each with (item picture, card picture or None) from
    `contents` (functions (w, h) -> SVG, or None for an empty slot). Objects: the open looks
    hikidashiN with their contents as children, then the lock marks qN."""
    layout = CHESTS[name][0]
    objects, marks = [], []
    for i, ((x, y, w, h), (item, card)) in enumerate(zip(layout, contents)):
        ox, oy, ow, oh = x - 8, y - 20, w + 16, h + 64
        box = spot(ox, oy, ow, oh)
        size = min(ow * 0.5, (oh - (oh * 0.4)) * 0.9)
        slot = inside(box, ox + (ow - size) / 2, oy + 10 + (oh * 0.6 - 10 - size) / 2, size, size)
        kids = [Obj(f"hikidashiItem{i}", slot, item(size, size) if item else "")]
        kids.append(Obj(f"hikidashiCard{i}", slot, card(size, size) if card else "", active=False))
        objects.append(Obj(f"hikidashi{i}", box, open_drawer(ow, oh), active=False, children=kids))
        marks.append(Obj(f"q{i}", spot(x + w - 46, y + 8, 36, 44), padlock(0, 0, 36, 44)))
    # Marks first, so that an open drawer covers the marks of the drawers below it.
    return Room(chest(name, seed), [spot(*box) for box in layout], marks + objects)


# Things several areas hold.

# The three glass balls of the altar: colour and the number of light specks inside.
BALL_COLOURS = ["#3498db", "#e74c3c", "#27ae60"]  # as the inventory shows them


def glass_ball(number):
    """Picture function of glass ball `number` (1 to 3), which lights one of the dark views."""
    colour = BALL_COLOURS[number - 1]

    def draw(w, h):
        r = min(w, h) / 2 - 4
        cx, cy = w / 2, h / 2
        out = glow(cx, cy, r * 1.4, colour, 0.2, 2) + circle(cx, cy, r, colour)
        out += circle(cx, cy, r * 0.62, WHITE, outline=0, opacity=0.25)
        for k in range(number):
            angle = 2 * math.pi * k / number + 0.6
            out += star_shape(cx + r * 0.32 * math.cos(angle) * (number > 1), cy + r * 0.32 * math.sin(angle) * (number > 1) + r * 0.1,
                              r * 0.22, WHITE, 4, 0.4, 0)
        return out + ellipse(cx - r * 0.4, cy - r * 0.45, r * 0.26, r * 0.15, WHITE, outline=0, opacity=0.85)
    return draw


def position_mark(cx, cy, index, count, r=9):
    """Which place of a clue this is: `count` small rings in a row with ring `index` filled."""
    out = ""
    for k in range(count):
        x = cx + (k - (count - 1) / 2) * r * 3
        out += circle(x, cy, r, GOLD if k == index else PAPER, 3)
    return out


def order_dots(cx, cy, count, r=7, colour=INK):
    """Count dots in a row: the place of a picture in its clue (1 dot = first)."""
    return "".join(circle(cx + (k - (count - 1) / 2) * r * 2.8, cy, r, colour, 0) for k in range(count))


def lucky_card(w, h):
    """A second-night lucky card, as the inventory shows it: a gold card with a red star."""
    cw, ch = min(w, h * 0.72), min(h, w / 0.72)
    x, y = (w - cw) / 2, (h - ch) / 2
    return glow(w / 2, h / 2, min(w, h) * 0.6, LANTERN_LIGHT, 0.15, 2) + rect(x + 3, y + 3, cw - 6, ch - 6, "#f4d35e", 8) + \
        rect(x + 10, y + 10, cw - 20, ch - 20, "none", 5, 3) + \
        star_shape(w / 2, h / 2, min(cw, ch) * 0.3, LANTERN_RED, outline=3)


# Animations (assets/anim format).

def track(node, prop, *keys):
    return {"node": node, "property": prop, "keys": [list(key) for key in keys]}


def appear(node, y, drop=30, duration=0.5, faded=None):
    """Tracks that make a hidden node at height `y` drop into place while it fades in. Only a node's
    own picture fades, so a group names the child paths to fade in `faded`."""
    return [track(node, "active", (0, True)), track(node, "positionY", (0, y + drop), (duration, y))] + \
        [track(path, "alpha", (0, 0), (duration, 1)) for path in (faded or [node])]


def controller(triggers=None, loops=None):
    """A controller with an idle state, one state per trigger (name -> (duration, tracks)) that
    returns to idle when done, and one looping state per bool parameter (name -> (duration,
    tracks)) that runs while the parameter is set."""
    parameters, states, transitions = [], [{"name": "Idle"}], []
    for name, (duration, tracks) in (triggers or {}).items():
        parameters.append({"name": name, "type": "trigger"})
        states.append({"name": name, "duration": duration, "tracks": tracks})
        transitions.append({"from": "Idle", "to": name, "conditions": [{"parameter": name, "mode": "trigger"}]})
        transitions.append({"from": name, "to": "Idle", "exitTime": 1})
    for name, (duration, tracks) in (loops or {}).items():
        parameters.append({"name": name, "type": "bool"})
        states.append({"name": name, "duration": duration, "loop": True, "tracks": tracks})
        transitions.append({"from": "Idle", "to": name, "conditions": [{"parameter": name, "mode": "true"}]})
        transitions.append({"from": name, "to": "Idle", "conditions": [{"parameter": name, "mode": "false"}]})
    return {"parameters": parameters,
            "layers": [{"name": "Base", "default": "Idle", "states": states, "transitions": transitions}]}
