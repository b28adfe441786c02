"""The story cast and its stage, in the house's style: Mio the shrine fox, Akari the lantern spirit,
their seven faces each, the night sky behind every story background, the string of lanterns that
the opening puts out and the second night lights again, the fireworks of the ending and the fox
mask that opens the second night.

Every function returns a whole SVG document; tools/make_play_scene.py writes them into
assets/art/story/ and builds the story objects of the play scene around them.
"""

from . import style as s

# Face numbers of the story engine, in order: neutral, anger, sadness, smile, glare, surprise, worry.
FACES = ["normal", "anger", "sad", "smile", "glare", "surprise", "worry"]
FACE_SIZE = (120, 64)
CHARA_SIZE = (220, 300)
SCREEN = (540, 960)
LANTERNS = 6
LANTERN_BOX = (100, 112)


def document(w, h, body):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{body}</svg>'


def face(kind, blush=s.LANTERN_RED):
    """Eyes, brows and mouth of one face, drawn in a FACE_SIZE box (both characters share them)."""
    w, h = FACE_SIZE
    left, right, eye_y, mouth_y = w * 0.28, w * 0.72, h * 0.38, h * 0.8
    out = ""
    for x, side in ((left, -1), (right, 1)):
        if kind == "smile":
            out += s.stroke(f"M{x - 10:g} {eye_y + 4:g} Q{x:g} {eye_y - 9:g} {x + 10:g} {eye_y + 4:g}", 4)
        elif kind == "glare":
            out += s.stroke(f"M{x - 11:g} {eye_y:g} L{x + 11:g} {eye_y:g}", 4) + \
                s.ellipse(x, eye_y + 3, 6, 4, s.INK, outline=0)
        elif kind == "surprise":
            out += s.circle(x, eye_y, 10, s.WHITE, outline=3) + s.circle(x, eye_y, 5, s.INK, outline=0)
        else:
            out += s.ellipse(x, eye_y, 6, 8, s.INK, outline=0) + s.circle(x - 2, eye_y - 3, 2, s.WHITE, outline=0)
        # Brows: inward end down in anger and glare, up in sadness and worry.
        tilt = {"anger": 7, "glare": 5, "sad": -7, "worry": -5}.get(kind)
        if tilt is not None:
            inner, outer = x - side * 9, x + side * 9
            out += s.stroke(f"M{outer:g} {eye_y - 15:g} L{inner:g} {eye_y - 15 + tilt:g}", 3)
    cx = w / 2
    mouths = {
        "normal": f"M{cx - 9:g} {mouth_y - 3:g} Q{cx - 4:g} {mouth_y + 3:g} {cx:g} {mouth_y - 2:g} "
                  f"Q{cx + 4:g} {mouth_y + 3:g} {cx + 9:g} {mouth_y - 3:g}",
        "anger": f"M{cx - 10:g} {mouth_y + 3:g} Q{cx:g} {mouth_y - 6:g} {cx + 10:g} {mouth_y + 3:g}",
        "sad": f"M{cx - 8:g} {mouth_y + 2:g} Q{cx:g} {mouth_y - 4:g} {cx + 8:g} {mouth_y + 2:g}",
        "glare": f"M{cx - 8:g} {mouth_y:g} L{cx + 8:g} {mouth_y:g}",
        "worry": f"M{cx - 10:g} {mouth_y:g} Q{cx - 5:g} {mouth_y - 4:g} {cx:g} {mouth_y:g} "
                 f"Q{cx + 5:g} {mouth_y + 4:g} {cx + 10:g} {mouth_y:g}",
    }
    if kind == "smile":
        out += s.path(f"M{cx - 12:g} {mouth_y - 5:g} Q{cx:g} {mouth_y + 12:g} {cx + 12:g} {mouth_y - 5:g} Z",
                      s.VERMILION_DARK, outline=3)
        out += "".join(s.ellipse(x, eye_y + 14, 8, 4, blush, outline=0, opacity=0.45) for x in (left - 6, right + 6))
    elif kind == "surprise":
        out += s.ellipse(cx, mouth_y, 6, 7, s.VERMILION_DARK, outline=3)
    else:
        out += s.stroke(mouths[kind], 3)
    return document(w, h, out)


def fox():
    """Mio: a white-faced shrine fox in a red festival coat with a gold sash and a bell."""
    w, h = CHARA_SIZE
    fur, cream = s.LANTERN_ORANGE, s.WHITE
    out = s.glow(110, 170, 130, s.LANTERN_GLOW, 0.08)
    out += s.path("M150 250 Q215 230 205 160 Q196 120 178 150 Q185 215 140 232 Z", fur)  # tail
    out += s.path("M186 150 Q196 122 205 160 Q200 170 192 168 Z", cream, outline=3)
    for x1, x2, tip in ((42, 92, 64), (178, 128, 156)):
        out += s.poly([(x1, 78), (tip, 14), (x2, 58)], fur)
        out += s.poly([(x1 + (8 if x1 < x2 else -8), 70), (tip, 30), (x2 - (10 if x1 < x2 else -10), 60)], s.PLUM, outline=0)
    out += s.path("M60 205 L50 296 L170 296 L160 205 Q110 188 60 205 Z", s.VERMILION)  # coat
    out += s.path("M110 200 L92 296 M110 200 L128 296", "none", outline=3)
    out += s.rect(52, 238, 116, 18, s.GOLD, outline=3)
    out += s.circle(110, 262, 9, s.GOLD, outline=3) + s.line(105, 262, 115, 262, 2)
    out += s.ellipse(110, 112, 78, 68, fur)  # head
    out += s.ellipse(110, 134, 40, 26, cream, outline=0)  # muzzle, under the face's mouth
    out += s.ellipse(110, 118, 8, 5, s.INK, outline=0)  # nose
    out += s.path("M96 62 L110 80 L124 62", "none", outline=0) + s.circle(110, 66, 5, s.VERMILION, outline=0)
    return document(w, h, out)


def lantern_spirit():
    """Akari: a paper lantern come to life, with small arms and a wisp of flame on top."""
    w, h = CHARA_SIZE
    out = s.glow(110, 150, 140, s.LANTERN_GLOW, 0.12)
    out += s.path("M110 6 Q126 30 112 44 Q98 30 110 6 Z", s.LANTERN_GLOW, outline=3)
    out += s.rect(70, 44, 80, 20, s.INK, rx=5, outline=0)
    out += s.ellipse(110, 150, 92, 96, s.LANTERN_RED)
    out += s.ellipse(84, 130, 30, 58, s.LANTERN_LIGHT, outline=0, opacity=0.35)
    for dy in (-70, -40, 40, 70):
        half = 92 * (1 - (dy / 96) ** 2) ** 0.5
        out += s.stroke(f"M{110 - half:g} {150 + dy:g} Q110 {150 + dy * 1.18:g} {110 + half:g} {150 + dy:g}", 2, s.INK, 0.55)
    out += s.rect(70, 236, 80, 20, s.INK, rx=5, outline=0)
    out += s.path("M22 150 Q4 168 12 190", "none", outline=5) + s.path("M198 150 Q216 168 208 190", "none", outline=5)
    out += s.line(110, 256, 110, 290, 4) + s.circle(110, 292, 6, s.GOLD, outline=3)
    return document(w, h, out)


def night_sky():
    """The whole screen behind a story background: the festival sky and its stars."""
    w, h = SCREEN
    out = s.gradient("night", [(0, s.SKY_TOP), (0.55, s.SKY), (1, s.NIGHT_GROUND)])
    out += s.rect(0, 0, w, h, "url(#night)", outline=0)
    out += s.stars(3, 30, 320)
    return document(w, h, out)


def lantern_piece(lit):
    """One lantern of the string over a background: the lit one fades over the unlit one."""
    w, h = LANTERN_BOX
    return document(w, h, s.lantern(w / 2, h / 2 + 6, 30, 38, s.LANTERN_RED, lit))


def dark():
    """The night that falls over the entrance while its lanterns go out."""
    return document(540, 540, s.rect(0, 0, 540, 540, "#0b0820", outline=0, opacity=0.62))


def burst(colour):
    """A firework: rays and sparks around a bright heart."""
    out = ""
    for k in range(16):
        angle = k * 22.5
        out += (f'<g transform="rotate({angle:g} 150 150)">' + s.line(150, 100, 150, 24, 5, colour) +
                s.circle(150, 18, 6, s.STAR, outline=0) + "</g>")
    out += s.circle(150, 150, 22, s.STAR, outline=0, opacity=0.9) + s.glow(150, 150, 120, colour, 0.1)
    return document(300, 300, out)


def fox_mask():
    """The fox mask of the second night: the festival's omen, filling the screen."""
    w, h = 420, 520
    out = s.poly([(60, 200), (96, 20), (176, 150)], s.WHITE) + s.poly([(360, 200), (324, 20), (244, 150)], s.WHITE)
    out += s.poly([(84, 170), (100, 60), (150, 150)], s.LANTERN_RED, outline=0)
    out += s.poly([(336, 170), (320, 60), (270, 150)], s.LANTERN_RED, outline=0)
    out += s.path("M40 230 Q60 120 210 120 Q360 120 380 230 Q370 420 210 500 Q50 420 40 230 Z", s.WHITE)
    for x, side in ((140, -1), (280, 1)):
        out += s.path(f"M{x - 46 * side:g} 250 Q{x:g} 210 {x + 40 * side:g} 268 Q{x:g} 262 {x - 46 * side:g} 250 Z",
                      s.INK, outline=0)
        out += s.stroke(f"M{x - 40 * side:g} 236 Q{x:g} 196 {x + 46 * side:g} 250", 6, s.LANTERN_RED)
    out += s.path("M210 150 L196 190 L224 190 Z", s.LANTERN_RED, outline=0)
    out += s.ellipse(210, 420, 20, 12, s.INK, outline=0)
    out += s.stroke("M160 448 Q210 478 260 448", 6, s.LANTERN_RED)
    return document(w, h, out)


def pictures():
    """Every picture of the story cast and stage: file name -> SVG."""
    out = {"mio.svg": fox(), "lantern_spirit.svg": lantern_spirit(), "night_sky.svg": night_sky(),
           "lantern_lit.svg": lantern_piece(True), "lantern_unlit.svg": lantern_piece(False),
           "fox_mask.svg": fox_mask(), "dark.svg": dark(), "burst_gold.svg": burst(s.GOLD), "burst_red.svg": burst(s.LANTERN_RED)}
    for kind in FACES:
        out[f"face_{kind}.svg"] = face(kind)
        out[f"face_{kind}_paper.svg"] = face(kind, blush=s.LANTERN_GLOW)
    return out
