"""The house of the festival night, as data: every room with its place, its neighbours and where its
hotspots lead. tools/make_house.py turns it into the room templates, their drawings and docs/house.md.
"""

# Areas give the drawings their colours: sky, ground and accent.
AREAS = {
    "north": ("#1b2a49", "#4a3b2a", "#e74c3c"),
    "east": ("#2b1d4a", "#3d3347", "#f39c12"),
    "south": ("#12363c", "#2f3b36", "#1abc9c"),
    "west": ("#17331f", "#3b3326", "#f5d76e"),
    "lock": ("#20242c", "#20242c", "#bdc3c7"),
}

# no: (English name, Japanese name, drawing, area, back, left, right, hotspot rooms, second-night rooms)
# A hotspot room of 0 leads nowhere (an item is used there); a second-night list, where given,
# replaces the positive entries for the second night.
ROOMS = {
    1: ("Festival entrance", "祭りの入口", "view", "north", 0, 43, 11, [2, 6, 9], None),
    2: ("Mask stall", "お面屋", "stall", "north", 1, 0, 0, [4, 3], [5, 0]),
    3: ("Mask stall signboard", "お面屋の看板", "closeup", "north", 2, 0, 0, [], None),
    4: ("Mask rack", "お面掛け", "closeup", "north", 2, 0, 0, [], None),
    5: ("Mask stall, second night", "二夜目のお面屋", "stall", "north", 2, 0, 0, [], None),
    6: ("Drum stage", "太鼓のやぐら", "stall", "north", 1, 0, 0, [7, 8], None),
    7: ("Left drum", "左の太鼓", "closeup", "north", 6, 0, 0, [], None),
    8: ("Right drum", "右の太鼓", "closeup", "north", 6, 0, 0, [], None),
    9: ("Okonomiyaki stall", "お好み焼き屋", "stall", "north", 1, 0, 0, [10], None),
    10: ("Griddle", "鉄板", "closeup", "north", 9, 0, 0, [], None),
    11: ("Lantern alley", "提灯の路地", "view", "east", 0, 1, 30, [12, 17, 21], None),
    12: ("Game booths", "遊びの屋台", "stall", "east", 11, 0, 0, [14, 13, 16], [0, 15, 0]),
    13: ("Goldfish scooping", "金魚すくい", "closeup", "east", 12, 0, 0, [], None),
    14: ("Ring toss", "輪投げ", "closeup", "east", 12, 0, 0, [], None),
    15: ("Shaved-ice stand", "かき氷屋", "closeup", "east", 12, 0, 0, [], None),
    16: ("Lottery board", "くじ引きの板", "closeup", "east", 12, 0, 0, [], None),
    17: ("Food stalls", "食べ物の屋台", "stall", "east", 11, 0, 0, [0, 19, 20], [18, 0, 0]),
    18: ("Takoyaki plates", "たこ焼きの皿", "closeup", "east", 17, 0, 0, [], None),
    19: ("Stall counter", "屋台のカウンター", "closeup", "east", 17, 0, 0, [52], None),
    20: ("Takoyaki griddle", "たこ焼きの鉄板", "closeup", "east", 17, 0, 0, [], None),
    21: ("Storehouse", "蔵", "stall", "east", 11, 0, 0, [28, 22, 29], None),
    22: ("Storehouse passage", "蔵の通路", "closeup", "east", 21, 0, 0, [23], None),
    23: ("Altar", "祭壇", "altar", "east", 22, 0, 0, [24, 25, 26, 27, 0, 0, 0, 63], [0, 0, 0, 0, 51, 51, 51, 0]),
    24: ("Altar panel 1", "祭壇の板 一", "closeup", "east", 23, 0, 0, [], None),
    25: ("Altar panel 2", "祭壇の板 二", "closeup", "east", 23, 0, 0, [], None),
    26: ("Altar panel 3", "祭壇の板 三", "closeup", "east", 23, 0, 0, [], None),
    27: ("Altar panel 4", "祭壇の板 四", "closeup", "east", 23, 0, 0, [], None),
    28: ("Chest A", "箪笥 A", "chest5", "east", 21, 0, 0, [53, 54, 55, 56, 57], [0, 0, 68, 69, 70]),
    29: ("Chest B", "箪笥 B", "chest5", "east", 21, 0, 0, [58, 59, 60, 61, 62], [71, 72, 0, 73, 74]),
    30: ("Shooting-gallery side", "射的の通り", "view", "south", 0, 11, 43, [31, 38, 41], None),
    31: ("Back room", "奥の間", "stall", "south", 30, 0, 0, [32, 33, 0], [0, 0, 37]),
    32: ("Chest C", "箪笥 C", "chest4", "south", 31, 0, 0, [64, 65, 66, 67], [0, 75, 0, 0]),
    33: ("Sauce stall", "ソース屋", "stall", "south", 31, 0, 0, [35, 36, 34], None),
    34: ("Jar shelf", "壺の棚", "closeup", "south", 33, 0, 0, [], None),
    35: ("Sauce barrel, left", "左のソース樽", "closeup", "south", 33, 0, 0, [], None),
    36: ("Sauce barrel, right", "右のソース樽", "closeup", "south", 33, 0, 0, [], None),
    37: ("Bird's perch", "鳥の止まり木", "closeup", "south", 31, 0, 0, [], None),
    38: ("Candy-apple stall", "りんご飴屋", "stall", "south", 30, 0, 0, [39, 0], [0, 40]),
    39: ("Apple display", "りんご飴の台", "closeup", "south", 38, 0, 0, [], None),
    40: ("Apple stall, second night", "二夜目のりんご飴屋", "closeup", "south", 38, 0, 0, [], None),
    41: ("Shooting gallery", "射的屋", "stall", "south", 30, 0, 0, [0, 0, 42], None),
    42: ("Gallery targets", "射的の的", "closeup", "south", 41, 0, 0, [], None),
    43: ("Shrine approach", "参道", "view", "west", 0, 30, 1, [44, 47, 50], None),
    44: ("Lantern tower", "灯籠の塔", "stall", "west", 43, 0, 0, [45], [46]),
    45: ("Tower top", "塔の上", "closeup", "west", 44, 0, 0, [], None),
    46: ("Tower top, second night", "二夜目の塔の上", "closeup", "west", 44, 0, 0, [], None),
    47: ("Bakery tent", "パン屋のテント", "stall", "west", 43, 0, 0, [49, 48], None),
    48: ("Cake table", "ケーキの台", "closeup", "west", 47, 0, 0, [], None),
    49: ("Oven", "窯", "stall", "west", 47, 0, 0, [76, 77, 78], None),
    50: ("Shrine", "お社", "closeup", "west", 43, 0, 0, [], None),
    51: ("Cup game", "お椀当て", "closeup", "east", 23, 0, 0, [], None),
    76: ("Oven tray 1", "窯の鉄板 一", "closeup", "west", 49, 0, 0, [], None),
    77: ("Oven tray 2", "窯の鉄板 二", "closeup", "west", 49, 0, 0, [], None),
    78: ("Oven tray 3", "窯の鉄板 三", "closeup", "west", 49, 0, 0, [], None),
}

# The lock rooms: the room they are entered from, the length of their solution and their kind.
LOCKS = {
    52: (19, 5, "letters"), 53: (28, 4, "pictures"), 54: (28, 6, "buttons"), 55: (28, 4, "pictures"),
    56: (28, 7, "pictures"), 57: (28, 4, "pictures"), 58: (29, 4, "pictures"), 59: (29, 4, "pictures"),
    60: (29, 5, "pictures"), 61: (29, 3, "digits"), 62: (29, 4, "pictures"), 63: (23, 3, "buttons"),
    64: (32, 4, "pictures"), 65: (32, 3, "digits"), 66: (32, 4, "pictures"), 67: (32, 6, "pictures"),
    68: (28, 5, "buttons"), 69: (28, 6, "pictures"), 70: (28, 4, "pictures"), 71: (29, 4, "letters"),
    72: (29, 8, "pictures"), 73: (29, 8, "pictures"), 74: (29, 5, "pictures"), 75: (32, 3, "digits"),
}
for _no, (_back, _length, _kind) in LOCKS.items():
    ROOMS[_no] = (f"Lock {_no}", f"錠 {_no}", "lock", "lock", _back, 0, 0, [], None)

ROOM_COUNT = 78
assert sorted(ROOMS) == list(range(1, ROOM_COUNT + 1))
