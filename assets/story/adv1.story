# The opening: the festival closes around the player; Mio and Akari give the goal.
name 1  JA: ミオ | EN: Mio
name 2  JA: アカリ | EN: Akari
text 1  JA: ……<ruby=たいこ>太鼓</ruby>の音が、遠くなっていく。 | EN: ...The beat of the drums\nfades into the distance.
text 2  JA: ひとつ、またひとつ。<ruby=ちょうちん>提灯</ruby>の灯りが消えていく。 | EN: One by one,\nthe lanterns go out.
text 3  JA: あれっ？　人の子が、まだ残ってる！ | EN: Huh? A human child,\nstill here!
text 4  JA: お祭りはもうおしまい。<ruby=とりい>鳥居</ruby>の道も閉じちゃったよ。このままじゃ帰れない。 | EN: The festival is over, and the way\nthrough the gate has closed.\nYou can't get home like this.
text 5  JA: ミオ、どうしたの？　こんな時間に……わっ、お客さん？ | EN: Mio, what's going on at this hour?\n...Oh! A visitor?
text 6  JA: ねえ、帰り道を開くのを手伝ってくれる？ | EN: Say, will you help us\nopen the way home?
text 7  JA: もちろん | EN: Of course
text 8  JA: きみたちは？ | EN: Who are you?
text 9  JA: やった！　話が早いね。わたしはミオ、こっちはアカリ。 | EN: Yay! You catch on quick.\nI'm Mio, and this is Akari.
text 10  JA: わたしはミオ。この<ruby=やしろ>社</ruby>に住むきつね。<ruby=ねこ>猫</ruby>じゃないよ。 | EN: I'm Mio, the fox who lives\nat this shrine. Not a cat, mind you.
text 11  JA: ぼくはアカリ。ずっと<ruby=さんどう>参道</ruby>を照らしてきた<ruby=ちょうちん>提灯</ruby>だよ。 | EN: And I'm Akari, a lantern.\nI've lit the shrine path for ages.
text 12  JA: <ruby=くら>蔵</ruby>の<ruby=さいだん>祭壇</ruby>に、ガラスの<ruby=たま>玉</ruby>を三つそろえて。そうすれば道が開くの。 | EN: Set three glass balls on the altar\nin the storehouse, and the way\nwill open.
text 13  JA: 玉は<ruby=かぎ>鍵</ruby>のかかった<ruby=たんす>箪笥</ruby>の中。答えは祭りのあちこちに隠れてるよ。 | EN: The balls are locked in old chests.\nThe answers are hidden all over\nthe festival.
text 14  JA: 玉をひとつ置くたびに、通りに灯りが戻るはず。暗い道は、そのあとでね。 | EN: Each ball you set brings the light\nback to a street. Leave the dark\nones for later.
text 15  JA: ぼくは灯りを守ってる。困ったら、いつでもおいで。 | EN: I'll keep my light burning.\nCome find me if you get stuck.
text 16  JA: さあ、行こう！ | EN: Come on, let's go!
bg 101
fade black_in 800
say 0 1
call 15
call 26 1
call 25 2
say 0 2
# The festival's music has gone with its lights; a quiet tune comes in with Mio
call 14 0
chara 1 6 -300 60
move 1 500 -110 60
wait_moves
call 2 1 1
say 1 3
face 1 7
say 1 4
call 19 2 0 0
chara 2 6 130 40
call 19 2 255 900
say 2 5
face 1 4
call 1 1
say 1 6 7->10 8->20
label 10
call 2 1 1
say 1 9
goto 30
label 20
face 1 4
say 1 10
face 2 4
call 2 2 2
say 2 11
label 30
face 1 1
say 1 12
face 2 1
say 2 13
face 1 7
say 1 14
face 2 4
say 2 15
call 19 2 0 700
call 14 1
face 1 4
call 2 1 1
say 1 16
fade black_out 600
