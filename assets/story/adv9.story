# All eleven cards are found.
name 1  JA: ミオ | EN: Mio
name 2  JA: アカリ | EN: Akari
text 1  JA: カードが十一枚、ぜんぶそろった！　すごいすごい！ | EN: All eleven cards!\nYou're amazing!
text 2  JA: カードが光って……空に上がっていくよ！ | EN: The cards are glowing...\nThey're rising into the sky!
text 3  JA: 二つの夜を遊んでくれて、ほんとうにありがとう。 | EN: Thank you so much for playing\nthrough both nights with us.
text 4  JA: 来年の夏も、この<ruby=さんどう>参道</ruby>を照らして待ってるね。 | EN: Next summer, I'll light the path\nand wait for you here.
text 5  JA: またね！ | EN: See you!
bg 100
call 14 3
chara 1 6 -110 60
call 2 1 1
call 16 4
say 1 1
call 19 2 0 0
chara 2 6 130 40
call 19 2 255 600
call 24 1
say 2 2
call 25 1
face 1 4
face 2 4
say 1 3
face 2 1
say 2 4
call 1 1
call 2 1 1
say 1 5
call 20
call 19 2 0 600
off 1
