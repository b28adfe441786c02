# The back room behind the shooting gallery.
name 1  JA: ミオ | EN: Mio
text 1  JA: 奥の間ね。壁の絵と、大きな<ruby=たんす>箪笥</ruby>……。 | EN: The back room. Pictures on the wall, and a big chest...
text 2  JA: 奥のソース屋さんには、いつも鳥が遊びに来るんだって。 | EN: They say a bird always comes to visit the sauce stall in the back.
load_chara 1
chara 1 1 0 60
say 1 1
face 1 4
say 1 2
off 1
