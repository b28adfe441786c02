"""The pictures of the house: for every room its background, its hotspot rectangles, the objects
drawn over it (each a node of the room's template, so the room's rules can show, hide or fade it)
and the animation behind its triggers. tools/make_house.py writes them into the room templates.

Coordinates are room units: the room is 540 x 540, (0, 0) is its centre, y points up, a rectangle is
(centre x, centre y, width, height). A child object's rectangle is relative to its parent's centre.
Picture bodies are SVG drawn in a box of the object's size (viewBox 0 0 w h, y down). SDL_image
rasterises them with nanosvg: paths, basic shapes, fills, strokes, opacity and gradients only; no
<text>, <use>, clipPath, mask, filter or pattern. Words and glyphs are text objects instead.

The rooms' records (tools/house_data.py) name the objects their rules show, hide or fade; the tools
check that the drawing has each of them. A drawing may add objects of its own.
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
    # with optional "size" (font size), "min_size" (the smallest it shrinks to), "color", "alignment"
    # and "wrap".
    text: dict = None
    children: list = field(default_factory=list)
    # A row of pictures and labels: its children stand mirrored where the language reads from the right.
    row: bool = False


@dataclass
class Room:
    background: str
    spots: list
    objects: list = field(default_factory=list)
    # The room's animation controller (assets/anim format) or None; the tools check that it offers
    # every trigger the room's rules fire.
    anim: dict = None


from . import east_north, south_west  # noqa: E402  (the drawings, split by area)

_DRAWN = {**east_north.ROOMS, **south_west.ROOMS}
fox_mask = east_north.fox_mask  # the masks' item pictures are drawn from it too


def room(no):
    """The drawing of room `no`."""
    return _DRAWN[no]()
