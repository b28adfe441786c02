# The ending of the first night: the way home opens.
name 1  JA: ミオ | EN: Mio
text 1  JA: <ruby=たま>玉</ruby>が光った……！　<ruby=ちょうちん>提灯</ruby>に、灯りが戻っていく。 | EN: The balls are shining...! The light is coming back to the lanterns.
text 2  JA: ありがとう。これで<ruby=とりい>鳥居</ruby>の道が開くよ。 | EN: Thank you. Now the way through the gate is open.
text 3  JA: ……でもね、お祭りはもう一晩あるの。また遊びに来てくれる？ | EN: ...But, you know, the festival has one more night. Will you come and play again?
load_chara 1
load_bg 101
bg 101
chara 1 4 0 60
fade white_in 500
say 1 1
face 1 1
say 1 2
face 1 4
say 1 3
fade black_out 800
