"""Stand-in drawings for rooms that have no finished art yet: the simple place drawings of the
first walkable house, with plain shapes for the objects the rules name, so every room is complete
while its art is drawn."""

import sys
import pathlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
from house_data import AREAS, LOCKS, ROOMS  # noqa: E402

from . import BUTTONS, NAMES, TRIGGERS, Obj, Room  # noqa: E402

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


def room_mark(no):
    """The room's number in seven dots along the bottom edge, so that no two stand-ins look alike."""
    return "".join(f'<circle cx="{40 + 14 * bit:g}" cy="{SIZE - 12}" r="4" fill="#fdfefe"/>'
                   for bit in range(7) if no >> bit & 1)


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



def lock_spots(no):
    """Wheels (or buttons) side by side across the lock plate."""
    _, length, kind = LOCKS[no]
    count = BUTTONS.get(no, length)
    width = min(90, 440 / count - 8)
    return [(-((count - 1) * (width + 8)) / 2 + i * (width + 8), 40, width, width * 1.4) for i in range(count)]


def shape(w, h, colour):
    return f'<rect x="2" y="2" width="{w - 4:g}" height="{h - 4:g}" rx="{min(w, h) / 5:g}" fill="{colour}"/>'


PALETTE = ["#e74c3c", "#3498db", "#f1c40f", "#2ecc71", "#9b59b6", "#e67e22"]


def objects(no):
    if ROOMS[no][2] == "lock":
        return lock_objects(no)
    out = []
    names = NAMES.get(no, [])
    for i, entry in enumerate(names):
        name, children = entry if isinstance(entry, tuple) else (entry, [])
        x, y = -200 + (i % 6) * 80, -200 + (i // 6) * 70
        kids = [Obj(c, (0, 0, 50, 40), shape(50, 40, PALETTE[(i + k + 1) % 6])) for k, c in enumerate(children)]
        out.append(Obj(name, (x, y, 60, 50), shape(60, 50, PALETTE[i % 6]), children=kids))
    return out


def lock_objects(no):
    out = []
    spots = lock_spots(no)
    for i, entry in enumerate(NAMES.get(no, [])):
        if isinstance(entry, tuple):
            name, children = entry
            x, y, w, h = spots[i]
            pics = [Obj(c, (0, 0, w - 10, w - 10), shape(w - 10, w - 10, PALETTE[k % 6]), active=(k == 0))
                    for k, c in enumerate(children)]
            out.append(Obj(name, (x, y, w, h), children=pics))
        elif entry.startswith("wheel"):
            x, y, w, h = spots[int(entry[5:])]
            out.append(Obj(entry, (x, y, w, h), text={"content": "0", "size": 48, "color": "#2c3e50"}))
        else:
            k = int(entry[5:])
            out.append(Obj(entry, (-200 + (k % 5) * 100, -120 - (k // 5) * 40, 96, 36),
                           text={"content": "", "size": 18, "color": "#fdfefe"}))
    return out


def anim(no):
    """One short pulse of the picture per trigger; a bool parameter loops while it is set."""
    triggers = TRIGGERS.get(no)
    if not triggers:
        return None
    parameters, states, transitions = [], [{"name": "Idle"}], []
    pulse = [{"node": "Picture", "property": "scale", "keys": [[0, 1], [0.25, 1.04], [0.5, 1]]}]
    for trigger in triggers:
        if trigger.startswith("bool:"):
            name = trigger[5:]
            parameters.append({"name": name, "type": "bool"})
            states.append({"name": name, "duration": 0.5, "loop": True, "tracks": pulse})
            transitions.append({"from": "Idle", "to": name, "conditions": [{"parameter": name, "mode": "true"}]})
            transitions.append({"from": name, "to": "Idle", "conditions": [{"parameter": name, "mode": "false"}]})
            continue
        parameters.append({"name": trigger, "type": "trigger"})
        states.append({"name": trigger, "duration": 0.5, "tracks": pulse})
        transitions.append({"from": "Idle", "to": trigger, "conditions": [{"parameter": trigger, "mode": "trigger"}]})
        transitions.append({"from": trigger, "to": "Idle", "exitTime": 1})
    return {"parameters": parameters,
            "layers": [{"name": "Base", "default": "Idle", "states": states, "transitions": transitions}]}


def room(no):
    spots = lock_spots(no) if ROOMS[no][2] == "lock" else spots_of(no)
    return Room(drawing(no) + room_mark(no), spots, objects(no), anim(no))
