# The second night begins.
name 1  JA: ミオ | EN: Mio
text 1  JA: おかえり！　二日目の夜も、にぎやかだよ。 | EN: Welcome back! The second night is just as lively.
text 2  JA: 今夜は祭りのあちこちに、<ruby=ふく>福</ruby>のカードが十一枚隠れてるの。全部見つけられるかな？ | EN: Tonight eleven lucky cards are hidden around the festival. Can you find them all?
load_chara 1
load_bg 101
bg 101
chara 1 4 0 60
fade black_in 500
say 1 1
face 1 1
say 1 2
fade black_out 500
