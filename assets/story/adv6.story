# Flour into the oven: three trays come out.
name 1  JA: ミオ | EN: Mio
name 2  JA: アカリ | EN: Akari
text 1  JA: ぼくの火を分けてあげる。えいっ！ | EN: Let me lend it some of my fire.\nHere goes!
text 2  JA: <ruby=かま>窯</ruby>に火が入った！　<ruby=てっぱん>鉄板</ruby>が三枚、焼きあがったよ。 | EN: The oven is alight! Three trays\nhave come out.
text 3  JA: ろうそくが立ってる。数を数えてみて。 | EN: There are candles on them.\nCount them.
bg 106
chara 1 1 -110 60
call 19 2 0 0
chara 2 4 -60 -250
call 19 2 255 400
say 2 1
call 2 2 1
call 5 2 1
# The oven catches fire and the trays come out (story effect 2), on the backdrop as in the room
call 24 0 2
call 24 4
face 1 6
call 2 1 1
# Mio steps aside from the oven's mouth; she says so once the fire burns and the trays are out
move 1 500 -265 60
wait_moves
call 25 4
say 1 2
face 1 4
call 19 2 0 500
say 1 3
off 1
