"""The title: "Lanterns on the Water", the festival's theme in D on the bright yo scale (D E G A B).

A koto opens alone; the flute sings the theme over strings, bass and a soft taiko; in the middle the
flute climbs while the shamisen picks off the beat and the kane rings; the theme returns with
slides and a high climax, and a koto run leads back to the start. 28 bars at 100 bpm.
"""

from music.score import Song

KOTO = {"D": "d3 a3 d4 e4 a4", "G": "g3 b3 d4 e4 g4", "Em": "e3 b3 d4 e4 g4", "A": "a3 d4 e4 a4 b4",
        "Bm": "b3 d4 e4 a4 b4", "C": "c3 g3 c4 d4 e4"}
STRINGS = {"D": "d3+a3+d4+e4", "G": "g3+b3+d4+e4", "Em": "e3+b3+d4+g4", "A": "a3+d4+e4+a4", "Bm": "b3+d4+e4+a4",
           "C": "c3+g3+c4+e4"}
ROOT = {"D": ("d2", "a2"), "G": ("g2", "d3"), "Em": ("e2", "b2"), "A": ("a2", "e3"), "Bm": ("b2", "f#2"), "C": ("c2", "g2")}
FIFTH = {"D": "d3+a3", "G": "g3+d4", "Em": "e3+b3", "A": "a3+e4", "Bm": "b3+f#4", "C": "c3+g3"}

INTRO = ["D", "D"]
A = ["D", "G", "Em", "A", "D", "G", "A", "D"]
B = ["G", "Em", "C", "D", "G", "Em", "A", "A"]
OUTRO = ["D", "A"]
FORM = INTRO + A + B + A + OUTRO

THEME = ("a4:1 b4:.5 a4:.5 d5:1.5 e5:.5 | d5:1 b4:1 a4:2 | g4:1 a4:.5 b4:.5 d5:1 b4:1 | a4:3 r:1 |"
         " a4:1 b4:.5 a4:.5 d5:1.5 e5:.5 | g5:1 e5:1 d5:1.5 b4:.5 | d5:1 b4:1 a4:1 b4:.5 a4:.5 | d5:3 r:1")
CLIMB = ("b5:1.5 a5:.5 g5:1 e5:1 | g5:2 e5:1 d5:1 | e5:1.5 g5:.5 e5:1 d5:1 | a4:3 r:1 |"
         " b4:1 d5:1 e5:1 g5:1 | a5:1.5 g5:.5 e5:2 | d5:1 e5:.5 d5:.5 b4:1 a4:1 | a4:2 r:2")
RETURN = ("a4:1^2 b4:.5 a4:.5 d5:1.5 e5:.5 | d5:1 b4:1 a4:1 b4:.5 d5:.5 | e5:1 d5:.5 b4:.5 a4:1 g4:1 | a4:3 r:1 |"
          " a5:1 b5:.5 a5:.5 d6:1.5 b5:.5 | g5:.5 a5:.5 g5:.5 e5:.5 d5:1.5 b4:.5 | d5:1 e5:1 b4:1 a4:1 | d5:3 r:1")


def song():
    made = Song("title", "Lanterns on the Water", bpm=100, bars=len(FORM), gain=0.45, level=-19.0)
    koto = made.part("koto", 107, volume=103, pan=44, reverb=60)
    koto.arpeggio([KOTO[c] for c in FORM[:26]], [0, 2, 1, 3, 2, 4, 3, 1])
    koto.play("d4:1/4 e4 g4 a4 b4 d5 e5 g5 a5:2")
    koto.arpeggio([KOTO["A"]], [0, 1, 2, 3, 4, 3, 2, 1], velocity=62)

    flute = made.part("flute", 73, volume=104, reverb=70, chorus=10)
    flute.at(2).play(THEME, velocity=84).play(CLIMB, velocity=88).play(RETURN, velocity=90)

    strings = made.part("strings", 48, volume=64, reverb=80, chorus=30, gate=1.0)
    strings.at(10).play(" ".join(f"{STRINGS[c]}:4" for c in B + A), velocity=58)

    bass = made.part("bass", 32, volume=68, pan=58, reverb=30)
    bass.at(2).play(" ".join(f"{ROOT[c][0]}:2 {ROOT[c][1]}:2" for c in A + B + A), velocity=76)

    shamisen = made.part("shamisen", 106, volume=96, pan=90, reverb=45)
    shamisen.at(10).play(" ".join(f"r:.5 {FIFTH[c]}:.5 " * 4 for c in B + A[:7]), velocity=66)

    glints = made.part("celesta", 8, volume=72, pan=76, reverb=90)
    glints.play("r:2 a5:.5 d6:.5 e6:1 | r:1 b5:.5 a5:.5 e5:2").at(26).play("r:2 e6:.5 d6:.5 a5:1 | r:4")

    taiko = made.part("taiko", 116, volume=71, reverb=50, humanise=8)
    taiko.grid("X............... X.......o.o.....", "a2")
    taiko.grid("X.......x...o... X.......x.x.x...", "a2", times=4)
    taiko.grid("X...o...X...o.o.", "a2", times=8)
    taiko.grid("X.x.o...X.x.o.x.", "a2", times=7).grid("X.x.X.x.X.xxX.x.", "a2")
    taiko.grid("X............... X.......X.x.X.x.", "a2")

    kit = made.drums("kane and sticks", volume=116, pan=72)
    kit.at(10).grid("x...x.x.x...x.x.", 67, velocity=58, times=16)
    kit.at(18).grid("..x...x...x...x.", 37, velocity=50, times=8)
    return made
