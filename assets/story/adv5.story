# The bakery tent on the shrine approach.
name 1  JA: ミオ | EN: Mio
name 2  JA: アカリ | EN: Akari
text 1  JA: くんくん……いいにおい。パン屋さんのテントだ。 | EN: Sniff, sniff... What a lovely smell.\nIt's the bakery tent.
text 2  JA: でも<ruby=かま>窯</ruby>は冷えちゃってる。 | EN: But the oven has gone cold.
text 3  JA: <ruby=こむぎこ>小麦粉</ruby>があれば、火を入れて何か焼けるかも。 | EN: With some flour, we could light it\nand bake something.
bg 105
chara 1 4 -110 60
call 2 1 1
say 1 1
call 19 2 0 0
chara 2 3 130 40
call 19 2 255 500
say 2 2
face 1 1
call 19 2 0 500
say 1 3
off 1
