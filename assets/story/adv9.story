# All eleven cards are found.
name 1  JA: ミオ | EN: Mio
text 1  JA: 十一枚、ぜんぶそろった！　すごいね！ | EN: All eleven cards! You are amazing!
text 2  JA: 二つの夜を遊んでくれて、ほんとうにありがとう。 | EN: Thank you so much for playing through both nights.
load_chara 1
chara 1 4 0 60
call 16 4
say 1 1
face 1 1
say 1 2
call 20
off 1
