#!/usr/bin/env python3
"""Makes the house from tools/house_data.py: a template and a drawing for every room, the house map
in docs/house.md, and the play scene's room list. Run it after changing the data; its outputs are
committed, and a test checks that they are what the data gives.

    tools/make_house.py            writes assets/prefabs/rooms, assets/art/rooms, the masks' item pictures
                                   and docs/house.md
    tools/make_house.py --check    only says which of them differ (exit 1), as the tests do
"""

import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from house_data import HOUSE, ROOM_COUNT, hotspots  # noqa: E402
from house_rules import HouseError, component as rules_component  # noqa: E402
import art  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
SIZE = 540

def svg_document(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w:g}" height="{h:g}" viewBox="0 0 {w:g} {h:g}">'
            f'{body}</svg>\n')


def object_node(no, obj, pictures, prefix=""):
    """The node of a drawn object; its picture goes to `pictures` (path -> SVG document)."""
    x, y, w, h = obj.rect
    components = []
    if obj.svg:
        path = f"art/rooms/bg{no:03d}/{prefix}{obj.name}.svg"
        pictures[path] = svg_document(w, h, obj.svg)
        image = {"type": "UiImage", "sprite": path, "raycastTarget": False}
        if obj.alpha != 1:
            image["color"] = f"#ffffff{round(obj.alpha * 255):02x}"
        components.append(image)
    if obj.text is not None:
        label = {"type": "UiText", "fontSize": obj.text.get("size", 32), "color": obj.text.get("color", "#2c3e50"),
                 "alignment": obj.text.get("alignment", "MiddleCenter"), "text": obj.text.get("content", "")}
        if "min_size" in obj.text:
            label["minFontSize"] = obj.text["min_size"]  # a long translation shrinks to fit, down to this
        if "wrap" in obj.text:
            label["wrap"] = obj.text["wrap"]
        components.append(label)
        if "id" in obj.text:
            components.append({"type": "StringLabel", "m_textId": obj.text["id"]})
    if obj.row:
        components.append({"type": "ReadingOrder"})
    out = {"name": obj.name}
    if not obj.active:
        out["active"] = False
    out.update({"position": [x, y], "size": [w, h]})
    if components:
        out["components"] = components
    if obj.children:
        out["children"] = [object_node(no, child, pictures, f"{prefix}{obj.name}_") for child in obj.children]
    return out


def spot_count(no, drawn):
    """Hotspots: one per wheel or button of a lock, else as many as the rules number."""
    count = len(drawn.spots) if HOUSE[no].lock else len(hotspots(no)[0])
    if len(drawn.spots) < count:
        raise HouseError(f"room {no}: its drawing has {len(drawn.spots)} hotspots, the rules use {count}")
    return count


def room_template(no, drawn, pictures):
    record = HOUSE[no]
    component = rules_component(no, drawn)
    component.update({"m_leftBg": record.left, "m_rightBg": record.right, "m_backBg": record.back})
    components = [component]
    if drawn.anim is not None:
        components.append({"type": "AnimController", "controller": f"anim/rooms/bg{no:03d}.json"})
    children = [{"name": "Picture", "size": [SIZE, SIZE],
                 "components": [{"type": "UiImage", "sprite": f"art/rooms/bg{no:03d}.svg", "raycastTarget": False}]}]
    children += [object_node(no, obj, pictures) for obj in drawn.objects]
    for index, (x, y, w, h) in enumerate(drawn.spots[:spot_count(no, drawn)]):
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
        "component is the room's class (`QuizBG` for a room that only shows its picture, `HouseRoom` for",
        "a room that follows its tables, `LockRoom`, `ChestRoom`, or the room's own class) with the",
        "neighbours `m_leftBg`, `m_rightBg` and `m_backBg` (0: no arrow) and the rows of its tables.",
        "Its children are the picture (`Picture`), the objects drawn over it that the room's rules show,",
        "hide or fade (named as in `tools/art/__init__.py`, each with its picture in",
        "`assets/art/rooms/bgNNN/`), one button per hotspot (`Spot0`, `Spot1`, ...) that calls the room's",
        "`OnClick` with the hotspot's number, and `Item`, whose children are the item objects lying in",
        "the room. Rooms with animations carry a controller (`anim/rooms/bgNNN.json`) whose triggers play",
        "the room's reactions. The drawings come from `tools/art/`.",
        "",
        "| Room | Place | Back to | Left / right | Hotspots lead to | Second night |",
        "|---|---|---|---|---|---|",
    ]
    for no in range(1, ROOM_COUNT + 1):
        r = HOUSE[no]
        targets, second = hotspots(no)
        name_en, name_ja, back, left, right = r.name, r.ja, r.back, r.left, r.right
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
        "| Lock | In chest / room | Solution length | Kind | Gate (all set) | Gives | Clue |",
        "|---|---|---|---|---|---|---|",
    ]
    for no, r in HOUSE.items():
        if r.lock:
            length = 8 if r.lock["solution"] == "settings" else len(r.lock["solution"])
            gate = ", ".join(r.lock["gate"]) or "—"
            lines.append(f"| {no} | {r.back} | {length} | {r.lock['kind']} | {gate} | {CONTENTS.get(no, '')} | {r.clue} |")
    return "\n".join(lines) + "\n"


# What each lock's drawer holds, per night, from the chest rows; other locks open a way.
CONTENTS = {row["lock"]: row["content"].lower().replace("_", " ") for r in HOUSE.values() for pair in r.drawers or []
            for row in pair if row and row["lock"]}
CONTENTS.update({52: "the way to the counter's bowls", 63: "the ending"})


def main():
    try:
        write_house()
    except HouseError as error:
        print(f"make_house: {error}", file=sys.stderr)
        sys.exit(2)
    if STALE:
        print("out of date: " + ", ".join(STALE))
        sys.exit(1)


def write_house():
    for no in range(1, ROOM_COUNT + 1):
        drawn = art.room(no)
        pictures = {f"art/rooms/bg{no:03d}.svg": svg_document(SIZE, SIZE, drawn.background)}
        template = room_template(no, drawn, pictures)
        for path, svg in pictures.items():
            write(ROOT / "assets" / path, svg)
        write(ROOT / f"assets/prefabs/rooms/bg{no:03d}.json", json.dumps(template, indent=1) + "\n")
        if drawn.anim is not None:
            write(ROOT / f"assets/anim/rooms/bg{no:03d}.json", json.dumps(drawn.anim, indent=1) + "\n")
    # The masks the player carries are the fox mask that hangs in the house: one drawing in the bar,
    # the close-up and on the rack, whose clue reads it as the angry face.
    for item in ("004", "005"):
        write(ROOT / f"assets/art/items/{item}.svg", svg_document(200, 200, art.fox_mask(200, 200)))
    write(ROOT / "docs/house.md", house_doc())


if __name__ == "__main__":
    main()
