# First steps into the game booths.
name 1  JA: ミオ | EN: Mio
name 2  JA: アカリ | EN: Akari
text 1  JA: 遊びの屋台だ！　<ruby=きんぎょ>金魚</ruby>すくいに<ruby=わな>輪投</ruby>げ、くじ引きもあるよ。 | EN: The game booths! Goldfish scooping,\nring toss, and a lottery too!
text 2  JA: 遊ぶのはあと。ならび方や色を、よく見ておいてね。 | EN: Play later, Mio. Look closely at\nthe orders and the colours here.
text 3  JA: ……うん。<ruby=じょう>錠</ruby>の答えかもしれないもんね。 | EN: ...Right. They might be\nthe answer to a lock.
bg 102
chara 1 6 -110 60
call 2 1 1
say 1 1
call 19 2 0 0
chara 2 5 130 40
call 19 2 255 500
say 2 2
face 1 3
call 19 2 0 500
say 1 3
off 1
