#!/usr/bin/env python3
"""Makes the house from tools/house_data.py: a template and a drawing for every room, the house map
in docs/house.md, and the play scene's room list. Run it after changing the data; its outputs are
committed, and a test checks that they are what the data gives.

    tools/make_house.py            writes assets/prefabs/rooms, assets/art/rooms and docs/house.md
    tools/make_house.py --check    only says which of them differ (exit 1), as the tests do
"""

import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from house_data import AREAS, ITEM_USE_ROOMS, LOCKS, ROOMS, ROOM_COUNT  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
SIZE = 540

# Hotspot rectangles (centre x, centre y, width, height) in room units, y up, by drawing and count.
SPOTS = {
    1: [(0, -40, 240, 280)],
    2: [(-130, -60, 200, 260), (130, -60, 200, 260)],
    3: [(-175, -80, 160, 240), (0, -40, 160, 260), (175, -80, 160, 240)],
}
CHEST5 = [(-105, 160, 200, 80), (105, 160, 200, 80), (0, 60, 410, 80), (0, -40, 410, 80), (0, -140, 410, 80)]
CHEST4 = [(-105, 110, 200, 150), (105, 110, 200, 150), (-105, -70, 200, 150), (105, -70, 200, 150)]
ALTAR = [(-195, 170, 110, 90), (-65, 170, 110, 90), (65, 170, 110, 90), (195, 170, 110, 90),
         (-130, 20, 100, 100), (0, 20, 100, 100), (130, 20, 100, 100), (0, -150, 150, 80)]


def spots_of(no):
    drawing, count = ROOMS[no][2], len(ROOMS[no][7])
    if drawing == "chest5":
        return CHEST5
    if drawing == "chest4":
        return CHEST4
    if drawing == "altar":
        return ALTAR
    return SPOTS.get(count, [])


def svg_rect(x, y, w, h, fill, extra=""):
    """A rectangle given in room units (centre, y up) as SVG (top-left, y down)."""
    return (f'<rect x="{SIZE / 2 + x - w / 2:g}" y="{SIZE / 2 - y - h / 2:g}" width="{w:g}" height="{h:g}" '
            f'fill="{fill}" {extra}/>')


def lanterns(accent, y=60, count=7):
    step = SIZE / count
    string = f'<path d="M0 {y - 10} Q{SIZE / 2} {y + 30} {SIZE} {y - 10}" stroke="#2c2c2c" stroke-width="3" fill="none"/>'
    bulbs = "".join(
        f'<ellipse cx="{step * (i + 0.5):g}" cy="{y + 14 - abs(i - count / 2 + 0.5) * 3:g}" rx="14" ry="18" fill="{accent}"/>'
        f'<rect x="{step * (i + 0.5) - 8:g}" y="{y - 8 - abs(i - count / 2 + 0.5) * 3:g}" width="16" height="6" fill="#2c2c2c"/>'
        for i in range(count))
    return string + bulbs


def stall(x, y, w, h, colour, accent):
    """A booth: striped roof over a counter, drawn over a hotspot's rectangle."""
    left, top = SIZE / 2 + x - w / 2, SIZE / 2 - y - h / 2
    stripes = "".join(
        f'<rect x="{left + i * w / 6:g}" y="{top:g}" width="{w / 12:g}" height="{h * 0.22:g}" fill="#fdfefe" opacity="0.85"/>'
        for i in range(6))
    return (f'<rect x="{left:g}" y="{top:g}" width="{w:g}" height="{h * 0.22:g}" fill="{colour}"/>{stripes}'
            f'<rect x="{left + 8:g}" y="{top + h * 0.22:g}" width="{w - 16:g}" height="{h * 0.5:g}" fill="#111" opacity="0.55"/>'
            f'<circle cx="{left + w / 2:g}" cy="{top + h * 0.47:g}" r="{min(w, h) * 0.14:g}" fill="{accent}"/>'
            f'<rect x="{left:g}" y="{top + h * 0.72:g}" width="{w:g}" height="{h * 0.28:g}" rx="6" fill="#8e5a2b"/>')


# What tells the four wide views apart at a glance.
LANDMARKS = {
    1: ('<rect x="70" y="150" width="400" height="24" rx="6" fill="#c0392b"/><rect x="95" y="190" width="350" height="14" fill="#c0392b"/>'
        '<rect x="110" y="150" width="22" height="200" fill="#c0392b"/><rect x="408" y="150" width="22" height="200" fill="#c0392b"/>'),
    11: lanterns("#f39c12", 105, 9),
    30: "".join(f'<circle cx="{70 + 100 * i}" cy="150" r="26" fill="#fdfefe"/><circle cx="{70 + 100 * i}" cy="150" r="16" fill="#c0392b"/>'
                f'<circle cx="{70 + 100 * i}" cy="150" r="6" fill="#fdfefe"/>' for i in range(5)),
    43: ('<path d="M170 150 L270 95 L370 150 Z" fill="#5d4037"/><rect x="200" y="150" width="140" height="60" fill="#8d6e63"/>'
         '<rect x="30" y="240" width="36" height="90" fill="#95a5a6"/><rect x="20" y="226" width="56" height="18" fill="#7f8c8d"/>'
         '<rect x="474" y="240" width="36" height="90" fill="#95a5a6"/><rect x="464" y="226" width="56" height="18" fill="#7f8c8d"/>'),
}


def drawing(no):
    _, _, kind, area, *_ = ROOMS[no]
    sky, ground, accent = AREAS[area]
    parts = [f'<rect width="{SIZE}" height="{SIZE}" fill="{sky}"/>']
    if kind == "lock":
        back, length, lock_kind = LOCKS[no]
        parts.append(svg_rect(0, 0, 480, 360, "#5d6d7e", 'rx="24" stroke="#aab7b8" stroke-width="6"'))
        width = min(90, 440 / length - 8)
        for i in range(length):
            x = -((length - 1) * (width + 8)) / 2 + i * (width + 8)
            shape = 'rx="10"' if lock_kind != "buttons" else f'rx="{width / 2:g}"'
            parts.append(svg_rect(x, 40, width, width * (1.4 if lock_kind != "buttons" else 1), "#ecf0f1", shape))
        parts.append(f'<circle cx="{SIZE / 2}" cy="{SIZE / 2 + 120}" r="16" fill="#2c3e50"/>')
        parts.append(svg_rect(0, -140, 12, 30, "#2c3e50"))
        return "".join(parts)
    parts.append(f'<rect y="{SIZE * 0.62:g}" width="{SIZE}" height="{SIZE * 0.38:g}" fill="{ground}"/>')
    if kind in ("view", "stall"):
        parts.append(lanterns(accent))
    if kind == "view":
        parts.append(f'<circle cx="440" cy="130" r="36" fill="#f9e79f" opacity="0.9"/>')
        parts.append(LANDMARKS[no])
    spots = spots_of(no)
    if kind in ("chest5", "chest4"):
        parts.append(svg_rect(0, 10, 460, 440, "#6e3b1f", 'rx="14" stroke="#3b1f0f" stroke-width="8"'))
        for x, y, w, h in spots:
            parts.append(svg_rect(x, y, w - 8, h - 8, "#a0522d", 'rx="6" stroke="#3b1f0f" stroke-width="4"'))
            parts.append(f'<circle cx="{SIZE / 2 + x:g}" cy="{SIZE / 2 - y:g}" r="9" fill="#f5d76e"/>')
    elif kind == "altar":
        parts.append(svg_rect(0, 20, 500, 440, "#7b241c", 'rx="10"'))
        parts.append(svg_rect(0, 250, 540, 40, "#c0392b"))
        for i, (x, y, w, h) in enumerate(spots):
            if i < 4:
                parts.append(svg_rect(x, y, w - 10, h - 10, "#f5cba7", 'rx="6"'))
            elif i < 7:
                parts.append(f'<circle cx="{SIZE / 2 + x:g}" cy="{SIZE / 2 - y:g}" r="{w / 2 - 6:g}" fill="#1b1b1b" stroke="#f5d76e" stroke-width="5"/>')
            else:
                parts.append(svg_rect(x, y, w - 10, h - 10, "#f5d76e", 'rx="20"'))
    elif kind == "closeup":
        parts.append(svg_rect(0, -20, 440, 380, "#8e5a2b", 'rx="18" stroke="#5b3716" stroke-width="8"'))
        parts.append(svg_rect(0, -20, 380, 320, "#f4ecd8", 'rx="10"'))
        parts.append(f'<circle cx="{SIZE / 2}" cy="{SIZE / 2 + 20}" r="{60 + no % 4 * 10}" fill="{accent}" opacity="0.8"/>')
        for x, y, w, h in spots:
            parts.append(svg_rect(x, y, w - 20, h - 20, "#5b3716", 'rx="12" opacity="0.7"'))
    else:
        colours = ["#c0392b", "#2471a3", "#7d3c98", "#d35400"]
        for i, (x, y, w, h) in enumerate(spots):
            parts.append(stall(x, y, w, h, colours[(no + i) % len(colours)], accent))
    return "".join(parts)


def room_template(no):
    name_en, _, kind, _, back, left, right, targets, second = ROOMS[no]
    component = {"type": "QuizMoveBG" if targets else "QuizBG", "m_leftBg": left, "m_rightBg": right, "m_backBg": back}
    if targets:
        component["m_moveBg"] = targets
        if second:
            component["m_secondMoveBg"] = second
    components = [component]
    if no in ITEM_USE_ROOMS:
        components.append({"type": "AnimController", "controller": "anim/room_use.json"})
    children = [{"name": "Picture", "size": [SIZE, SIZE],
                 "components": [{"type": "UiImage", "sprite": f"art/rooms/bg{no:03d}.svg", "raycastTarget": False}]}]
    for index, (x, y, w, h) in enumerate(spots_of(no)[:len(targets)]):
        children.append({"name": f"Spot{index}", "position": [x, y], "size": [w, h], "components": [
            {"type": "UiImage", "color": "#ffffff00"},
            {"type": "UiButton", "onClick": [{"target": "", "handler": "OnClick", "arg": index}]}]})
    children.append({"name": "Item"})
    return {"name": f"BG{no:03d}", "size": [SIZE, SIZE], "components": components, "children": children}


CHECK = "--check" in sys.argv[1:]
STALE = []


def write(path, text):
    """Writes an output, or with --check only notes one that differs from what would be written."""
    if path.exists() and path.read_text(encoding="utf-8") == text:
        return
    if CHECK:
        STALE.append(str(path.relative_to(ROOT)))
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")


def house_doc():
    lines = [
        "# The house",
        "",
        "The festival night is one house of 78 numbered rooms. Four wide views stand around the central",
        "square and turn into each other with the left and right arrows: 1 → 11 → 30 → 43 → 1 (right; left",
        "goes the other way). Every other room is a closer view: a hotspot of a room leads into it, and its",
        "back arrow leads out again, to the room it was entered from. Lock rooms (52 to 75) lead back to the",
        "chest or the room that holds their lock. Some ways only open on the second night, after the ending.",
        "",
        "This page is written by `tools/make_house.py` from `tools/house_data.py`, which also makes every",
        "room's template (`assets/prefabs/rooms/bgNNN.json`) and its drawing; change the data, not the",
        "outputs. The puzzles, the clues and the answer pages follow the plan of the lock clues below.",
        "",
        "A room's template is one node named `BG` and the room number in three digits, 540 × 540, whose",
        "component is the room's class (`QuizBG`, `QuizMoveBG` for rooms whose hotspots only lead on, or",
        "the room's own class) with the neighbours `m_leftBg`, `m_rightBg` and `m_backBg` (0: no arrow).",
        "Its children are the picture (`Picture`), one button per hotspot (`Spot0`, `Spot1`, ...) that calls",
        "the room's `OnClick` with the hotspot's number, and `Item`, whose children are the item objects",
        "lying in the room. Rooms where an item is used carry an animation controller whose trigger",
        "`Start` plays the room's reaction (`anim/room_use.json`).",
        "",
        "| Room | Place | Back to | Left / right | Hotspots lead to | Second night |",
        "|---|---|---|---|---|---|",
    ]
    for no in range(1, ROOM_COUNT + 1):
        name_en, name_ja, _, _, back, left, right, targets, second = ROOMS[no]
        arrows = f"{left} / {right}" if left or right else ""
        spots = ", ".join(f"{i} → {t}" for i, t in enumerate(targets) if t > 0)
        later = ", ".join(f"{i} → {t}" for i, t in enumerate(second or []) if t > 0)
        lines.append(f"| {no} | {name_en} ({name_ja}) | {back or ''} | {arrows} | {spots} | {later} |")
    lines += [
        "",
        "## Where the clues are",
        "",
        "Every lock's solution is shown somewhere in the house, in a way a player can read by looking:",
        "",
        "| Lock | In chest / room | Solution length | Kind | Clue |",
        "|---|---|---|---|---|",
    ]
    for no, (back, length, kind) in sorted(LOCKS.items()):
        lines.append(f"| {no} | {back} | {length} | {kind} | {CLUES[no]} |")
    return "\n".join(lines) + "\n"


CLUES = {
    52: "the takoyaki griddle's riddle (20): a five-letter word for the one honoured at a shrine",
    53: "the four mask faces on the rack (4) once both masks hang there",
    54: "the six bowls on the counter (19) once lock 52 is open",
    55: "the drum crests, split over the left and right drums (7, 8)",
    56: "the toppings of the cooked okonomiyaki (10)",
    57: "the lanterns lit and unlit along the storehouse passage (22)",
    58: "the numbered marks on the two sauce barrels (35, 36)",
    59: "the lantern colours at the tower top (45), half of them behind the opened menu",
    60: "the five goldfish in a row (13)",
    61: "one digit each in 3, 14 and 39, with its place mark",
    62: "the winning order on the lottery board (16)",
    63: "the order in which the gallery targets fall (42)",
    64: "the four wall pictures of the back room (31)",
    65: "the candles on the three oven trays (76, 77, 78)",
    66: "one altar panel per wheel (24 to 27)",
    67: "three jars on the shelf (34) and three drawn on the cake table (48)",
    68: "the drummer's big and small beats on the second night (6)",
    69: "the six takoyaki plates and their sauces (18)",
    70: "the symbols the memo pad uncovers at the mask stall on the second night (5)",
    71: "the bird's letters (31, 33, 37)",
    72: "the eight icons at the tower top (46): the menu's current settings",
    73: "the red and green apples (40)",
    74: "the five syrup bottles (15)",
    75: "the candles on the three cakes (48, second night)",
}


def main():
    for no in range(1, ROOM_COUNT + 1):
        svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">'
               f'{drawing(no)}</svg>\n')
        write(ROOT / f"assets/art/rooms/bg{no:03d}.svg", svg)
        write(ROOT / f"assets/prefabs/rooms/bg{no:03d}.json", json.dumps(room_template(no), indent=1) + "\n")
    write(ROOT / "docs/house.md", house_doc())
    if STALE:
        print("out of date: " + ", ".join(STALE))
        sys.exit(1)


if __name__ == "__main__":
    main()
