# The second night begins: the fox mask's shadow, then the lanterns light again.
name 1  JA: ミオ | EN: Mio
name 2  JA: アカリ | EN: Akari
text 1  JA: ……<ruby=とりい>鳥居</ruby>の向こうで、きつねのお<ruby=めん>面</ruby>が笑った。 | EN: ...Beyond the gate,\na fox mask smiled.
text 2  JA: おかえり！　来てくれたんだね！ | EN: Welcome back!\nYou came after all!
text 3  JA: 見てて。二日目の夜の始まりだよ。 | EN: Watch this. The second night\nis beginning.
text 4  JA: 今夜は祭りのあちこちに、<ruby=ふく>福</ruby>のカードが十一枚隠れてるの。 | EN: Tonight, eleven lucky cards\nare hidden around the festival.
text 5  JA: <ruby=たんす>箪笥</ruby>の新しい<ruby=じょう>錠</ruby>や、見なれない屋台にも気をつけて。 | EN: Watch for new locks on the chests,\nand stalls you haven't seen before.
text 6  JA: 全部見つけられるかな？ | EN: Can you find them all?
text 7  JA: 見つけてみせる | EN: Just watch me
text 8  JA: むずかしそう…… | EN: Sounds hard...
text 9  JA: その意気！　ミオも負けないよ！ | EN: That's the spirit!\nI won't lose to you, either!
text 10  JA: だいじょうぶ。ぼくたちがついてるから。 | EN: Don't worry.\nWe'll be right here with you.
text 11  JA: さあ、夜はこれから！ | EN: Come on, the night is young!
bg 101
call 15
call 21
call 22
say 0 1
call 23
call 26 2
call 25 2
call 14 2
chara 1 4 -300 60
move 1 500 -110 60
wait_moves
call 2 1 1
say 1 2
face 1 1
say 1 3
call 19 2 0 0
chara 2 4 130 40
call 19 2 255 700
say 2 4
face 2 1
say 2 5
face 1 4
say 1 6 7->10 8->20
label 10
call 2 1 1
say 1 9
goto 30
label 20
face 1 7
face 2 4
call 2 2 1
say 2 10
label 30
face 1 4
face 2 4
say 1 11
call 19 2 0 600
fade black_out 600
