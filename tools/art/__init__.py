"""The pictures of the house: for every room its background, its hotspot rectangles, the objects
drawn over it (each a node of the room's template, so the room's rules can show, hide or fade it)
and the animation behind its triggers. tools/make_house.py writes them into the room templates.

Coordinates are room units: the room is 540 x 540, (0, 0) is its centre, y points up, a rectangle is
(centre x, centre y, width, height). A child object's rectangle is relative to its parent's centre.
Picture bodies are SVG drawn in a box of the object's size (viewBox 0 0 w h, y down). SDL_image
rasterises them with nanosvg: paths, basic shapes, fills, strokes, opacity and gradients only; no
<text>, <use>, clipPath, mask, filter or pattern. Words and glyphs are text objects instead.

The rooms' rules name the objects (NAMES below); the drawings may add objects of their own.
"""

from dataclasses import dataclass, field


@dataclass
class Obj:
    """One drawn object: a node named `name` with a picture, a text label, or neither (a group)."""
    name: str
    rect: tuple
    svg: str = ""
    active: bool = True
    alpha: float = 1.0
    # A text label instead of a picture: {"content": "7"} or {"id": "ST_..."} (a string-table text),
    # with optional "size" (font size), "color" and "alignment".
    text: dict = None
    children: list = field(default_factory=list)


@dataclass
class Room:
    background: str
    spots: list
    objects: list = field(default_factory=list)
    # The room's animation controller (assets/anim format) or None; its triggers are TRIGGERS[no].
    anim: dict = None


def _wheels(count, pictures=0, text=False):
    """Names of a lock's wheels: picture wheels have children pic0..; text wheels are labels."""
    if text:
        return [f"wheel{i}" for i in range(count)]
    return [(f"wheel{i}", [f"pic{k}" for k in range(pictures)]) for i in range(count)]


def _drawers(count):
    return [(f"hikidashi{i}", [f"hikidashiItem{i}", f"hikidashiCard{i}"]) for i in range(count)] + \
        [f"q{i}" for i in range(count)]


# The objects that each room's rules refer to: a name, or (name, [child names]). Lists of the rules
# are numbered from 0 (q0..q9 are the list m_q). Picture wheels need at least as many pictures as
# their largest solution value + 1; the count below is what the placeholders draw.
NAMES = {
    1: ["omen1", "omen2", "egg"],
    2: ["omen1", "omen2"],
    4: ["omen1", "omen2"],
    7: ["water"],
    9: ["egg", "okonomi", "card"],
    10: ["egg", "okonomi"],
    11: ["kage"],
    12: ["koori"],
    17: ["q", "tako", "yaki"],
    19: ["q"],
    20: ["yaki"],
    21: [f"q{i}" for i in range(10)],
    23: ["tama0", "tama1", "tama2", "q", "clear"],
    28: _drawers(5),
    29: _drawers(5),
    30: ["kage"],
    31: ["q0", "q1", "q2", "q3", "img1", "img2", "clearImg"] + [f"moji{i}" for i in range(5)] +
        [f"tori{i}" for i in range(5)],
    32: _drawers(4),
    33: ["img1_0", "img1_1", "img2_0", "img2_1", "clearImg"] + [f"tori{i}" for i in range(5)],
    37: [f"img{i}" for i in range(4)],
    38: ["ringo"],
    41: ["kanban", "nashi", "gun", "colk"],
    42: ["kanban", "kage", "card"],
    43: ["kage", "jin"],
    45: ["menuBg"],
    47: ["cake"],
    48: ["jars", "cake0", "cake1", "cake2"],
    49: ["fire", "trays", "cake"],
    50: ["jin", "fox", "randomJin0", "randomJin1", "randomJin2"],
    51: ["tama0", "tama1", "tama2", "card0", "card1", "card2"],
    52: _wheels(5, text=True),
    53: _wheels(4, 2), 55: _wheels(4, 4), 56: _wheels(7, 2), 57: _wheels(4, 2), 58: _wheels(4, 4),
    59: _wheels(4, 4), 60: _wheels(5, 3), 61: _wheels(3, text=True), 62: _wheels(4, 4),
    64: _wheels(4, 3), 65: _wheels(3, text=True), 66: _wheels(4, 4), 67: _wheels(6, 3),
    69: _wheels(6, 3), 70: _wheels(4, 4), 71: _wheels(4, text=True),
    72: _wheels(8, 4) + [f"label{i}" for i in range(10)],
    73: _wheels(8, 2), 74: _wheels(5, 5), 75: _wheels(3, text=True),
}

# The triggers (and bool parameters, marked "bool:") each room's animation must offer.
TRIGGERS = {
    4: ["Start1", "Start2"],
    6: ["bool:Start"],
    10: ["Start"],
    19: ["Start"],
    20: ["Start"],
    23: ["Start1", "Start2", "Start3", "StartEnd"],
    33: ["Start"],
    41: ["Start1", "Start2"],
    42: ["StartLoop", "Start"],
    48: ["Start1", "Start2", "Start3"],
    49: ["Start"],
    50: ["Start"],
}

# Sequence locks: their button count (a hotspot each).
BUTTONS = {54: 4, 63: 3, 68: 2}

from . import east_north, south_west  # noqa: E402  (the drawings, split by area)

_DRAWN = {**east_north.ROOMS, **south_west.ROOMS}
fox_mask = east_north.fox_mask  # the masks' item pictures are drawn from it too


def room(no):
    """The finished art of room `no`."""
    from . import placeholder
    return _DRAWN[no]() if no in _DRAWN else placeholder.room(no)
