# Sauce and salt at the sauce stall: the barrels come out.
name 1  JA: ミオ | EN: Mio
name 2  JA: アカリ | EN: Akari
text 1  JA: ソースと<ruby=しお>塩</ruby>、そろったね！　ほら、お店の<ruby=たる>樽</ruby>が出てきたよ。 | EN: Sauce and salt, both of them!\nLook, the stall's barrels\nare coming out.
text 2  JA: 樽の<ruby=しるし>印</ruby>に番号がついてる。何かの順番みたい。 | EN: The marks on the barrels\nare numbered. It looks like\nan order of some kind.
text 3  JA: 順番……どこかの鍵に使えそうだね。 | EN: An order... I bet some lock\nwants exactly that.
bg 104
chara 1 4 175 60
# The barrels come out, with a shimmer (story effect 1), on the backdrop as in the room
call 24 0 1
call 24 3
call 2 1 1
say 1 1
# The marks are read once the barrels are out
call 25 3
call 19 2 0 0
chara 2 1 -150 -230
call 19 2 255 500
say 2 2
face 1 1
call 19 2 0 500
say 1 3
off 1
