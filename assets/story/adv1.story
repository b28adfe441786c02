# The opening: the player wakes at the entrance after the festival has closed.
name 1  JA: ミオ | EN: Mio
text 1  JA: ……あ、目が覚めた？ | EN: ...Oh, you are awake?
text 2  JA: ここは<ruby=やしろ>社</ruby>の<ruby=なつまつり>夏祭り</ruby>。でも、もうお祭りはおしまい。<ruby=ちょうちん>提灯</ruby>も消えて、<ruby=とりい>鳥居</ruby>の道も閉じてしまったの。 | EN: This is the summer festival of the shrine. But the festival is over. The lanterns are out, and the way through the gate has closed.
text 3  JA: わたしはミオ。社のきつね。帰り道を開くには、<ruby=さいだん>祭壇</ruby>に三つの<ruby=たま>玉</ruby>をそろえないといけないの。 | EN: I am Mio, the fox of the shrine. To open the way home, three glass balls must be set on the altar.
text 4  JA: 屋台や<ruby=くら>蔵</ruby>を調べてみて。<ruby=かぎ>鍵</ruby>の答えは、祭りのどこかに隠れているから。 | EN: Look around the stalls and the storehouse. The answers to the locks are hidden somewhere in the festival.
load_chara 1
load_bg 101
bg 101
chara 1 1 0 60
fade black_in 500
say 1 1
face 1 4
say 1 2
face 1 1
say 1 3
face 1 4
say 1 4
fade black_out 500
