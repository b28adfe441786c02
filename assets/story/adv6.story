# Flour into the oven: three trays come out.
name 1  JA: ミオ | EN: Mio
text 1  JA: 窯に火が入った！　鉄板が三枚、焼きあがったよ。 | EN: The oven is alight! Three trays have come out.
text 2  JA: ろうそくの数、数えてみて。 | EN: Count the candles on them.
load_chara 1
chara 1 4 0 60
call 16 14
say 1 1
face 1 1
say 1 2
off 1
