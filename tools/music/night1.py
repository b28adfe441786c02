"""The first night: "Where the Lanterns Went Out", slow and hushed in A on the in scale (A Bb D E F).

A temple bell and a koto pattern under a warm pad; the shakuhachi sings the night's theme with
slides; in the middle a music box plays what the lanterns remember while the shakuhachi answers low
and a distant taiko beats like a heart; the shakuhachi comes back alone and the koto leads round.
24 bars at 75 bpm.
"""

from music.score import Song

KOTO = {"Am": "a2 e3 a3 b3 e4", "Bb": "bb2 f3 a3 d4 f4", "Dm": "d3 a3 d4 e4 f4", "F": "f2 c3 a3 c4 f4",
        "E": "e2 b2 e3 a3 b3"}
PAD = {"Am": "a2+e3+a3+c4", "Bb": "bb2+f3+a3+d4", "Dm": "d3+a3+d4+f4", "F": "f2+c3+a3+c4", "E": "e2+b2+e3+a3"}

INTRO = ["Am", "Bb", "Am", "Bb"]
A = ["Am", "Bb", "Am", "Dm", "F", "Bb", "Am", "E"]
B = ["Dm", "Am", "Bb", "F", "Dm", "Am", "Bb", "E"]
CODA = ["Am", "Bb", "Am", "Bb"]
FORM = INTRO + A + B + CODA

THEME = ("e4:2^2 a4:1 bb4:1 | a4:3 r:1 | c5:1.5 bb4:.5 a4:1 e4:1 | f4:2 e4:1 d4:1 |"
         " c4:1.5 d4:.5 f4:2 | a4:2 bb4:1 a4:1 | e4:3 r:1 | e4:2 d4:1 b3:1")
MEMORY = ("d5:.5 f5:.5 a5:1 g5:.5 f5:.5 e5:1 | e5:1.5 c5:.5 a4:2 | d5:.5 f5:.5 a5:1 bb5:1 a5:1 | c6:1.5 a5:.5 f5:2 |"
          " d5:.5 f5:.5 a5:1 d6:1 c6:.5 a5:.5 | e5:2 c5:1 e5:1 | f5:1 d5:1 bb4:1 d5:1 | e5:3 r:1")
ANSWER = ("r:4 | r:2 e4:2^1 | r:4 | r:2 c4:1 a3:1 | r:4 | r:2 e4:1 a4:1 | r:4 | r:1 b3:1 e4:2")
CODA_LINE = "a4:2^2 e4:1 d4:1 | f4:2 e4:1 d4:1 | e4:4 | r:2 d4:1 e4:1"


def song():
    made = Song("night1", "Where the Lanterns Went Out", bpm=75, bars=len(FORM), gain=0.5, level=-21.0)
    bell = made.part("temple bell", 14, volume=90, pan=40, reverb=100)
    bell.play("a3:4").at(12).play("d4:4").at(20).play("a3:4")

    koto = made.part("koto", 107, volume=105, pan=46, reverb=70)
    koto.arpeggio([KOTO[c] for c in INTRO], [0, 1, 2, 3, 4, 3, 2, 1], velocity=84)
    koto.arpeggio([KOTO[c] for c in FORM[4:]], [0, 1, 2, 3, 4, 3, 2, 1], velocity=64)

    pad = made.part("pad", 89, volume=62, reverb=90, chorus=40, gate=1.0)
    pad.play(" ".join(f"{PAD[c]}:4" for c in FORM), velocity=54)

    shakuhachi = made.part("shakuhachi", 77, volume=108, pan=70, reverb=85)
    shakuhachi.at(4).play(THEME, velocity=86).play(ANSWER, velocity=74).play(CODA_LINE, velocity=80)

    music_box = made.part("music box", 10, volume=100, pan=84, reverb=90)
    music_box.at(12).play(MEMORY, velocity=76)

    strings = made.part("low strings", 49, volume=66, pan=60, reverb=80, gate=1.0)
    strings.at(12).play(" ".join(f"{PAD[c].split('+')[0]}:4" for c in B), velocity=60, transpose=-12)

    taiko = made.part("taiko", 116, volume=112, reverb=80, humanise=8)
    taiko.at(12).grid("o.......o.o.....", "e2", velocity=70, times=8)
    taiko.grid("o...............", "e2", velocity=64, times=3).grid("................", "e2")

    chimes = made.part("wind chime", 112, volume=85, pan=92, reverb=100, humanise=10)
    for bar, run in ((3, "e6:1/4 a6 b6 e7 r:3"), (11, "r:2 b6:1/4 a6 f6 e6 r:1"), (19, "a6:1/4 e7 b6 a6 r:3"),
                     (23, "r:1 e6:1/4 f6 a6 b6 r:2")):
        chimes.at(bar).play(run, velocity=58)
    return made
