# A short scene that shows what the story engine does: a character, faces, movement, ruby text,
# rich text and a choice.
name 1  JA: ミオ | EN: Mio
text 1  JA: こんばんは。<ruby=なつまつり>夏祭り</ruby>へようこそ。 | EN: Good evening. Welcome to the <b>summer festival</b>.
text 2  JA: わたしは<ruby=やしろ>社</ruby>のきつね、ミオ。<ruby=ちょうちん>提灯</ruby>の灯りが消えてしまったの。 | EN: I am Mio, the fox of the shrine. The lanterns have all gone out.
text 3  JA: いっしょに<color=#f5d76e>灯り</color>を探してくれる？ | EN: Will you help me find the <color=#f5d76e>light</color>?
text 4  JA: もちろん | EN: Of course
text 5  JA: ちょっと待って | EN: Wait a moment
text 6  JA: ありがとう！　さあ、行きましょう。 | EN: Thank you! Let us go, then.
text 7  JA: 大丈夫、ゆっくりでいいよ。<ruby=まつり>祭</ruby>の夜は長いから。 | EN: That is all right. The festival night is long.
load_chara 1
load_bg 101
bg 101
fade black_in 500
chara 1 1 0 60
say 1 1
move 1 400 -60 60
wait_moves
face 1 4
say 1 2
say 1 3 4->10 5->20
label 10
face 1 4
say 1 6
goto 30
label 20
face 1 1
say 1 7
label 30
scale 1 300 1 1
fade black_out 500
