# The back room behind the shooting gallery.
name 1  JA: ミオ | EN: Mio
name 2  JA: アカリ | EN: Akari
text 1  JA: 奥の間だね。壁の絵と、大きな<ruby=たんす>箪笥</ruby>……。 | EN: The back room. Pictures on the wall,\nand a big old chest...
text 2  JA: 奥のソース屋さんには、いつも鳥が遊びに来るんだって。 | EN: They say a bird always drops by\nthe sauce stall at the back.
text 3  JA: 鳥さん、今夜も来てるかな？ | EN: I wonder if it came tonight, too?
bg 103
chara 1 1 -300 60
move 1 500 -110 60
wait_moves
say 1 1
call 19 2 0 0
chara 2 1 130 40
call 19 2 255 500
say 2 2
face 1 4
call 2 1 1
call 19 2 0 500
say 1 3
off 1
