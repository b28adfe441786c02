"""The ending: "Fireworks over the Shrine", warm and bright in C, the lanterns lit again.

Harp and celesta open; the flute sings the ending's theme over strings; in the middle the strings
take the tune, soft taiko booms and bell sparkles go up like fireworks and a choir hums; the flute
comes back over the full strings and the harp leads round. 24 bars at 80 bpm.
"""

from music.score import Song

HARP = {"C": "c3 g3 c4 e4 g4", "Fmaj7": "f2 c3 a3 c4 e4", "Am": "a2 e3 a3 c4 e4", "F": "f2 c3 a3 c4 f4",
        "G": "g2 d3 g3 b3 d4", "Em": "e2 b2 e3 g3 b3", "Dm": "d3 a3 d4 f4 a4"}
STRINGS = {"C": "c3+g3+e4", "Fmaj7": "f3+c4+e4", "Am": "a2+e3+c4", "F": "f3+c4+a4", "G": "g2+d3+b3",
           "Em": "e3+b3+g4", "Dm": "d3+a3+f4"}
ROOT = {"C": "c2", "Fmaj7": "f2", "Am": "a2", "F": "f2", "G": "g2", "Em": "e2", "Dm": "d2"}

INTRO = ["C", "Fmaj7"]
A = ["C", "Am", "F", "G", "C", "Am", "F", "G"]
B = ["F", "G", "Em", "Am", "Dm", "G", "Am", "G"]
LAST = ["C", "Am", "F", "G", "F", "G"]
FORM = INTRO + A + B + LAST

THEME = ("g5:1.5 e5:.5 d5:1 c5:1 | e5:1.5 d5:.5 c5:1 a4:1 | c5:1 d5:1 f5:1.5 e5:.5 | d5:3 r:1 |"
         " g5:1.5 a5:.5 g5:1 e5:1 | c6:1.5 a5:.5 g5:1 e5:1 | f5:1 e5:.5 d5:.5 c5:1 a4:1 | g5:2 f5:1 d5:1")
SONG = ("a4:2 c5:1 a4:1 | g4:2 b4:1 d5:1 | e5:2 d5:1 b4:1 | c5:3 a4:1 |"
        " d5:1.5 e5:.5 f5:1 d5:1 | b4:2 d5:1 g5:1 | e5:2 c5:1 a4:1 | d5:2 b4:1 g4:1")
RETURN = ("g5:1.5 e5:.5 d5:1 c5:1 | e5:1.5 d5:.5 c5:1 a4:1 | c5:1 d5:1 f5:1.5 e5:.5 | d5:3 r:1 |"
          " a5:1 g5:1 f5:1 e5:1 | d5:3 r:1")


def song():
    made = Song("ending", "Fireworks over the Shrine", bpm=80, bars=len(FORM), gain=0.45, level=-19.0)
    harp = made.part("harp", 46, volume=92, pan=44, reverb=75)
    harp.arpeggio([HARP[c] for c in FORM], [0, 1, 2, 3, 4, 3, 2, 1], step="1/2", velocity=66)

    flute = made.part("flute", 73, volume=104, reverb=75, chorus=10)
    flute.at(2).play(THEME, velocity=84).play("r:4 " * 8, velocity=80).play(RETURN, velocity=90)

    strings = made.part("strings", 48, volume=74, reverb=85, chorus=30, gate=1.0)
    strings.at(2).play(" ".join(f"{STRINGS[c]}:4" for c in A), velocity=50)
    strings.play(SONG, velocity=82).play(" ".join(f"{STRINGS[c]}:4" for c in LAST), velocity=64)

    choir = made.part("choir", 52, volume=62, pan=70, reverb=100, gate=1.0)
    choir.at(10).play(" ".join(f"{STRINGS[c]}:4" for c in B), velocity=56, transpose=12)

    bass = made.part("bass", 32, volume=78, pan=58, reverb=35)
    bass.at(2).play(" ".join(f"{ROOT[c]}:3 {ROOT[c]}:1" for c in A + B + LAST), velocity=70)

    celesta = made.part("celesta", 8, volume=76, pan=84, reverb=90)
    celesta.play("g5:.5 c6:.5 e6:1 d6:.5 c6:.5 g5:1 | a5:.5 c6:.5 e6:1 c6:2")
    celesta.at(18).play("r:2 e6:.5 g6:.5 c7:1 | r:2 a6:.5 g6:.5 e6:1 | r:4 | r:1 g6:.5 e6:.5 d6:2", velocity=70)

    taiko = made.part("taiko", 116, volume=88, reverb=100, humanise=4)
    sparkle = made.part("sparkles", 112, volume=90, pan=90, reverb=100, humanise=10)
    for bar in (10, 12, 14, 16):
        taiko.at(bar).grid("X.......o.......", "c2", velocity=84)
        sparkle.at(bar).play("r:1 c7:1/4 g6 e7 c7 a6 e6 g6 c7 r:1", velocity=54)
    timpani = made.part("timpani", 47, volume=93, reverb=80)
    timpani.at(23).play("r:2 g2:1/4 g2 g2 g2 g2 g2 g2 g2", velocity=48)
    return made
