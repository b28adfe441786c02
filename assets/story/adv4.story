# Sauce and salt at the sauce stall: the barrels come out.
name 1  JA: ミオ | EN: Mio
text 1  JA: ソースと塩、そろったね！　お店の人が<ruby=たる>樽</ruby>を出してくれたよ。 | EN: Sauce and salt, both of them! The stall keeper has brought out the barrels.
text 2  JA: 樽の<ruby=しるし>印</ruby>に番号がついてる。何かの順番みたい。 | EN: The marks on the barrels are numbered. It looks like an order of some kind.
load_chara 1
chara 1 4 0 60
call 16 13
say 1 1
face 1 1
say 1 2
off 1
