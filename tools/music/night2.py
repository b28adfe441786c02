"""The second night: "The Festival Wakes", a lively festival band in G on the yo scale (G A B D E).

The taiko calls the band in; the flute plays the dance tune over shamisen off-beats, bass, taiko,
shime sticks and the kane; the tune comes round with the koto; the shamisen calls and the flute
answers; the drums take a break alone with koto runs; the tune plays once more and the taiko calls
again. 36 bars at 120 bpm.
"""

from music.score import Song

KOTO = {"G": "g3 b3 d4 e4 g4", "C": "c4 e4 g4 a4 d5", "Em": "e3 b3 d4 e4 g4", "D": "d4 e4 a4 b4 d5",
        "Am": "a3 c4 e4 g4 a4"}
STRINGS = {"G": "g3+b3+d4", "C": "c4+e4+g4", "Em": "e3+g3+b3", "D": "d4+f#4+a4", "Am": "a3+c4+e4"}
FIFTH = {"G": "g3+d4", "C": "c4+g4", "Em": "e3+b3", "D": "d4+a4", "Am": "a3+e4"}
ROOT = {"G": "g2", "C": "c3", "Em": "e2", "D": "d2", "Am": "a2"}

CALL = ["G", "G"]
A = ["G", "C", "Em", "D", "G", "C", "D", "G"]
B = ["Em", "C", "D", "G", "Em", "C", "Am", "D"]
BREAK = ["Em", "C", "D", "D"]
LAST = ["G", "C", "Em", "D", "D", "G"]
FORM = CALL + A + A + B + BREAK + LAST

TUNE = ["d5:.5 e5:.5 g5:1 e5:.5 d5:.5 b4:1", "d5:1.5 e5:.5 d5:1 b4:1", "a4:.5 b4:.5 d5:.5 b4:.5 a4:1 g4:1",
        "a4:3 r:1", "d5:.5 e5:.5 g5:1 a5:.5 g5:.5 e5:1", "g5:1.5 e5:.5 d5:1 e5:1",
        "d5:.5 b4:.5 a4:1 b4:.5 a4:.5 e4:1", "g4:3 r:1"]
# The second time round the held notes are filled in, and the last bar leads into the call.
AGAIN = TUNE[:3] + ["a4:1 b4:.5 d5:.5 e5:1 d5:1"] + TUNE[4:7] + ["g4:2 a4:.5 b4:.5 d5:1"]
CALLS = ["e4:.5 e4:.5 g4:.5 a4:.5 b4:1 a4:1", "g4:.5 e4:.5 d4:1 e4:2", "r:4", "r:4",
         "e4:.5 g4:.5 a4:.5 b4:.5 d5:1 b4:1", "c5:.5 b4:.5 a4:1 e4:2", "r:4", "r:4"]
ANSWERS = ["r:4", "r:4", "b5:.5 a5:.5 g5:1 e5:1 d5:1", "e5:1.5 g5:.5 d5:2",
           "r:4", "r:4", "a5:1 g5:.5 e5:.5 d5:1 e5:1", "a5:.5 b5:.5 a5:1 d5:2"]
ENDING = TUNE[:4] + TUNE[6:7] + ["g4:2 ~:1 r:1"]


def bars(phrases):
    return " | ".join(phrases)


def song():
    made = Song("night2", "The Festival Wakes", bpm=120, bars=len(FORM), gain=0.4, level=-18.0)
    flute = made.part("flute", 73, volume=108, reverb=55, chorus=10)
    flute.at(2).play(bars(TUNE), velocity=92).play(bars(AGAIN), velocity=96).play(bars(ANSWERS), velocity=94)
    flute.at(30).play(bars(ENDING), velocity=98)

    shamisen = made.part("shamisen", 106, volume=111, pan=86, reverb=40)
    shamisen.at(2).play(" ".join(f"r:.5 {FIFTH[c]}:.5 " * 4 for c in A + A), velocity=70)
    shamisen.play(bars(CALLS), velocity=92)
    shamisen.at(30).play(" ".join(f"r:.5 {FIFTH[c]}:.5 " * 4 for c in LAST), velocity=72)

    koto = made.part("koto", 107, volume=100, pan=40, reverb=55)
    koto.at(10).arpeggio([KOTO[c] for c in A], [0, 2, 1, 3, 2, 4, 3, 1], velocity=66)
    koto.at(26).play("e4:1/4 g4 a4 b4 d5 e5 g5 a5 b5:2 | r:4 | d4:1/4 e4 g4 a4 b4 d5 e5 g5 a5:2 |"
                     " b5:1/4 a5 g5 e5 d5 b4 a4 g4 e4:1 d4:1", velocity=80)
    koto.at(30).arpeggio([KOTO[c] for c in LAST], [0, 2, 1, 3, 2, 4, 3, 1], velocity=64)

    strings = made.part("strings", 48, volume=66, reverb=70, chorus=30, gate=1.0)
    strings.at(18).play(" ".join(f"{STRINGS[c]}:4" for c in B), velocity=60)
    strings.at(30).play(" ".join(f"{STRINGS[c]}:4" for c in LAST), velocity=62)

    bass = made.part("bass", 32, volume=72, pan=58, reverb=25)
    bass.at(2).play(" ".join(f"{ROOT[c]}:1.5 {ROOT[c]}:.5 {ROOT[c]}:1 r:1" for c in A + A + B), velocity=84)
    bass.at(30).play(" ".join(f"{ROOT[c]}:1.5 {ROOT[c]}:.5 {ROOT[c]}:1 r:1" for c in LAST), velocity=84)

    taiko = made.part("taiko", 116, volume=77, reverb=45, humanise=8)
    taiko.grid("X...X...X.x.X... X.x.X.x.X...X...", "g2")
    taiko.grid("X.......X...x... X.......X.x.x...", "g2", times=8)
    taiko.grid("X...x...X...x.x.", "g2", times=8)
    taiko.grid("X..xX..xX.x.X.x. X..xX..xX.xxX... X..xX..xX.x.X.x. X.x.X.x.XxxxX...", "g2")
    taiko.grid("X.......X...x... X.......X.x.x...", "g2", times=2).grid("X.x.X.x.X.x.X...", "g2").grid("X...X...X.x.X...", "g2")

    kit = made.drums("shime and kane", volume=113, pan=74)
    kit.at(2).grid("x.xox.x.x.xox.x.", 60, velocity=56, times=24)
    kit.at(2).grid("X...x.x.x...x.x.", 67, velocity=62, times=24)
    kit.at(26).grid("X.x.X.x.X.x.X.x.", 76, velocity=70, times=4)
    kit.at(30).grid("x.xox.x.x.xox.x.", 60, velocity=56, times=6)
    kit.at(30).grid("X...x.x.x...x.x.", 67, velocity=62, times=6)
    return made
