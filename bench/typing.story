# The page bench/window_timing.py times a story typing on: three lines that type for some five
# seconds over the entrance, with nothing else moving.
name 1  JA: ミオ | EN: Mio
text 1  JA: おまつりの夜、ちょうちんがゆれている。\nだれかがひとり、石段をのぼってくる。\nミオは耳をたてて、足音を聞いていた。 | EN: On the festival night the lanterns\nsway, and someone climbs the steps\nalone, while Mio listens in the dark.
bg 101
say 1 1
