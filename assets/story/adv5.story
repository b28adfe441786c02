# The bakery tent on the shrine approach.
name 1  JA: ミオ | EN: Mio
text 1  JA: いいにおい……パン屋さんのテントだ。 | EN: What a lovely smell... the bakery tent.
text 2  JA: 窯は冷えてるけど、<ruby=こむぎこ>小麦粉</ruby>があれば何か焼けるかも。 | EN: The oven has gone cold, but with some flour we might still bake something.
load_chara 1
chara 1 4 0 60
say 1 1
face 1 1
say 1 2
off 1
