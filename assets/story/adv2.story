# First steps into the game booths.
name 1  JA: ミオ | EN: Mio
text 1  JA: 遊びの屋台！　<ruby=きんぎょ>金魚</ruby>すくいに輪投げ、くじ引きもあるね。 | EN: The game booths! Goldfish scooping, ring toss, and a lottery too.
text 2  JA: 並び方や色、よく見ておいて。あとで鍵の答えになるかも。 | EN: Watch the orders and the colours closely. They may be the answer to a lock later.
load_chara 1
chara 1 1 0 60
say 1 1
face 1 4
say 1 2
off 1
