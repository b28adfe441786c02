# The ending of the first night: the lights return and the way home opens.
name 1  JA: ミオ | EN: Mio
name 2  JA: アカリ | EN: Akari
text 1  JA: 三つの<ruby=たま>玉</ruby>が光った……！ | EN: The three balls are shining...!
text 2  JA: 見て！　<ruby=やしろ>社</ruby>に灯りが戻っていく！ | EN: Look! The light is coming back\nto the shrine!
text 3  JA: ほんとうに、ぜんぶ解いちゃったんだね。 | EN: You really solved every last one.
text 4  JA: ありがとう。これで<ruby=とりい>鳥居</ruby>の道が開くよ。 | EN: Thank you. The way through\nthe gate is open now.
text 5  JA: もう帰っちゃうの？　……さみしいな。 | EN: Leaving already?\n...I'll miss you.
text 6  JA: アカリ、泣かないの。また会えるよ。 | EN: Don't cry, Akari.\nWe'll meet again.
text 7  JA: ……でもね、お祭りはもう一晩あるの。 | EN: ...You know, the festival has\none more night.
text 8  JA: また遊びに来てくれる？　待ってるからね！ | EN: Will you come and play again?\nWe'll be waiting!
bg 100
fade white_in 900
call 15
say 0 1
call 14 3
call 24 1
call 25 1
chara 1 6 -110 60
call 2 1 1
say 1 2
call 19 2 0 0
chara 2 4 130 40
call 19 2 255 700
say 2 3
face 1 4
say 1 4
face 2 3
call 2 2 2
say 2 5
face 1 2
say 1 6
face 1 1
face 2 1
move 1 600 -60 60
move 2 600 90 40
wait_moves
say 1 7
face 1 4
call 2 1 1
call 24 1
say 1 8
call 25 1
call 19 2 0 600
fade black_out 900
