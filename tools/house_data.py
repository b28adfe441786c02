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

# no: (English name, Japanese name, drawing, area, back, left, right); the hotspots follow from the
# rules below and are appended to each entry: (..., first-night targets, second-night targets).
ROOMS = {
    1: ("Festival entrance", "祭りの入口", "view", "north", 0, 43, 11),
    2: ("Mask stall", "お面屋", "stall", "north", 1, 0, 0),
    3: ("Mask stall signboard", "お面屋の看板", "closeup", "north", 2, 0, 0),
    4: ("Mask rack", "お面掛け", "closeup", "north", 2, 0, 0),
    5: ("Mask stall, second night", "二夜目のお面屋", "stall", "north", 2, 0, 0),
    6: ("Drum stage", "太鼓のやぐら", "stall", "north", 1, 0, 0),
    7: ("Left drum", "左の太鼓", "closeup", "north", 6, 0, 0),
    8: ("Right drum", "右の太鼓", "closeup", "north", 6, 0, 0),
    9: ("Okonomiyaki stall", "お好み焼き屋", "stall", "north", 1, 0, 0),
    10: ("Griddle", "鉄板", "closeup", "north", 9, 0, 0),
    11: ("Lantern alley", "提灯の路地", "view", "east", 0, 1, 30),
    12: ("Game booths", "遊びの屋台", "stall", "east", 11, 0, 0),
    13: ("Goldfish scooping", "金魚すくい", "closeup", "east", 12, 0, 0),
    14: ("Ring toss", "輪投げ", "closeup", "east", 12, 0, 0),
    15: ("Shaved-ice stand", "かき氷屋", "closeup", "east", 12, 0, 0),
    16: ("Lottery board", "くじ引きの板", "closeup", "east", 12, 0, 0),
    17: ("Food stalls", "食べ物の屋台", "stall", "east", 11, 0, 0),
    18: ("Takoyaki plates", "たこ焼きの皿", "closeup", "east", 17, 0, 0),
    19: ("Stall counter", "屋台のカウンター", "closeup", "east", 17, 0, 0),
    20: ("Takoyaki griddle", "たこ焼きの鉄板", "closeup", "east", 17, 0, 0),
    21: ("Storehouse", "蔵", "stall", "east", 11, 0, 0),
    22: ("Storehouse passage", "蔵の通路", "closeup", "east", 21, 0, 0),
    23: ("Altar", "祭壇", "altar", "east", 22, 0, 0),
    24: ("Altar panel 1", "祭壇の板 一", "closeup", "east", 23, 0, 0),
    25: ("Altar panel 2", "祭壇の板 二", "closeup", "east", 23, 0, 0),
    26: ("Altar panel 3", "祭壇の板 三", "closeup", "east", 23, 0, 0),
    27: ("Altar panel 4", "祭壇の板 四", "closeup", "east", 23, 0, 0),
    28: ("Chest A", "箪笥 A", "chest5", "east", 21, 0, 0),
    29: ("Chest B", "箪笥 B", "chest5", "east", 21, 0, 0),
    30: ("Shooting-gallery side", "射的の通り", "view", "south", 0, 11, 43),
    31: ("Back room", "奥の間", "stall", "south", 30, 0, 0),
    32: ("Chest C", "箪笥 C", "chest4", "south", 31, 0, 0),
    33: ("Sauce stall", "ソース屋", "stall", "south", 31, 0, 0),
    34: ("Jar shelf", "壺の棚", "closeup", "south", 33, 0, 0),
    35: ("Sauce barrel, left", "左のソース樽", "closeup", "south", 33, 0, 0),
    36: ("Sauce barrel, right", "右のソース樽", "closeup", "south", 33, 0, 0),
    37: ("Bird's perch", "鳥の止まり木", "closeup", "south", 31, 0, 0),
    38: ("Candy-apple stall", "りんご飴屋", "stall", "south", 30, 0, 0),
    39: ("Apple display", "りんご飴の台", "closeup", "south", 38, 0, 0),
    40: ("Apple stall, second night", "二夜目のりんご飴屋", "closeup", "south", 38, 0, 0),
    41: ("Shooting gallery", "射的屋", "stall", "south", 30, 0, 0),
    42: ("Gallery targets", "射的の的", "closeup", "south", 41, 0, 0),
    43: ("Shrine approach", "参道", "view", "west", 0, 30, 1),
    44: ("Lantern tower", "灯籠の塔", "stall", "west", 43, 0, 0),
    45: ("Tower top", "塔の上", "closeup", "west", 44, 0, 0),
    46: ("Tower top, second night", "二夜目の塔の上", "closeup", "west", 44, 0, 0),
    47: ("Bakery tent", "パン屋のテント", "stall", "west", 43, 0, 0),
    48: ("Cake table", "ケーキの台", "closeup", "west", 47, 0, 0),
    49: ("Oven", "窯", "stall", "west", 47, 0, 0),
    50: ("Shrine", "お社", "closeup", "west", 43, 0, 0),
    51: ("Cup game", "お椀当て", "closeup", "east", 23, 0, 0),
    76: ("Oven tray 1", "窯の鉄板 一", "closeup", "west", 49, 0, 0),
    77: ("Oven tray 2", "窯の鉄板 二", "closeup", "west", 49, 0, 0),
    78: ("Oven tray 3", "窯の鉄板 三", "closeup", "west", 49, 0, 0),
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
    ROOMS[_no] = (f"Lock {_no}", f"錠 {_no}", "lock", "lock", _back, 0, 0)

ROOM_COUNT = 78
assert sorted(ROOMS) == list(range(1, ROOM_COUNT + 1))


# --- The rules of the rooms ------------------------------------------------------------------------
# Flags, items and sounds are named as in the game's code without their prefix ("BG061_CLEAR" is
# FLAG_ID_BG061_CLEAR, "EGG" is ITEM_ID_EGG, "YAKI" is GLOBAL_SE_YAKI_NO); the tools check every name.
# "CLEAR" is set from the ending on, so it tells the second night from the first.

FIRST, SECOND = 1, 2  # the nights a row may be limited to (0: both)


def nav(spots, to, blocked=(), to2=None, blocked2=None, needs=None):
    """Hotspot(s) leading to room `to` (first night) and `to2` (second night; the same unless given;
    0 = the hotspot does nothing in that half). Blocked (no sound, no text) while every flag of the
    half's list is set; an empty list never blocks. `needs` is a placed ball the way needs (else info
    text 102)."""
    return {"spots": _list(spots), "to": [to, to if to2 is None else to2],
            "blocked": [list(blocked), list(blocked if blocked2 is None else blocked2)], "needs": needs}


def use(spots, item, trigger, flag, reset=0, sound=None, closed=(), needs=(), half=0, reset_at_tap=(),
        clear_sound=False):
    """An item placed on hotspot(s): taken only while not every `closed` flag is set and every `needs`
    flag is; plays `sound`, runs `trigger`, then sets `flag` and resets lock `reset`. `reset_at_tap`
    locks are reset at once; `clear_sound` plays the clear sound instead of the OK sound."""
    return {"spots": _list(spots), "item": item, "trigger": trigger, "flag": flag, "reset": reset,
            "sound": sound, "closed": list(closed), "needs": list(needs), "half": half,
            "resetAtTap": list(reset_at_tap), "clearSound": clear_sound}


def refuse(spots, info, missing=()):
    """Info text `info` for a tap without the right item, while one of `missing` is not set (always
    when the list is empty); the first row that applies is shown, and none lets the tap go on."""
    return {"spots": _list(spots), "info": info, "missing": list(missing)}


def card(spots, flag, node, after=(), half=SECOND):
    """A lucky card lying in the room: a tap takes it (flag, counter, save, close-up) once every
    `after` flag is set, while its own flag is not; the node is the card's picture."""
    return {"spots": _list(spots), "flag": flag, "node": node, "after": list(after), "half": half}


def bird(nodes, offset=0):
    """Objects that follow the sauce stall's bird on the second night: node i shows only while the
    bird sits at position i + offset (the bird moves on at every tap on it in room 33)."""
    return {"nodes": list(nodes), "offset": offset}


def show(node, mode, set=(), unset=(), half=0):
    """A display rule: `shown` makes the node active exactly when the condition holds, `drawn` shows
    it at full alpha when it holds, `hidden` hides it when it holds, `alpha0` fades it out. The
    condition: every `set` flag set and no `unset` flag set; `half` 1 or 2 limits the rule to a night."""
    return {"node": node, "mode": mode, "when": {"set": list(set), "unset": list(unset)}, "half": half}


def enter(trigger, set=(), unset=()):
    """An animation trigger fired right after the room becomes visible, when the condition holds;
    "bool:NAME" sets a bool parameter instead, cleared again whenever the room is drawn."""
    return {"trigger": trigger, "when": {"set": list(set), "unset": list(unset)}}


def _list(spots):
    return list(spots) if isinstance(spots, (list, tuple, range)) else [spots]


BALL1, BALL2, BALL3 = "BG023_SET_ITEM1", "BG023_SET_ITEM2", "BG023_SET_ITEM3"
LOCKS_1ST = [f"BG0{n}_CLEAR" for n in range(53, 63)]
LOCKS_2ND = ["CLEAR", "CLEAR", "BG068_CLEAR", "BG069_CLEAR", "BG070_CLEAR", "BG071_CLEAR", "BG072_CLEAR",
             "CLEAR", "BG073_CLEAR", "BG074_CLEAR"]
CHEST_C_1ST = ["BG064_CLEAR", "BG065_CLEAR", "BG066_CLEAR", "BG067_CLEAR"]
CHEST_C_2ND = ["CLEAR", "BG075_CLEAR", "CLEAR", "CLEAR"]


def _marks(nodes, first, second):
    """Marks shown while their lock is still shut, one flag per node and night."""
    return [show(n, "shown", unset=[f], half=FIRST) for n, f in zip(nodes, first)] + \
        [show(n, "shown", unset=[f], half=SECOND) for n, f in zip(nodes, second)]


_CHEST_A = [f"BG028_ITEM_{d}" for d in ("LEFT_UP", "RIGHT_UP", "UP", "CENTER", "DOWN")]
_CHEST_B = [f"BG029_ITEM_{d}" for d in ("LEFT_UP", "RIGHT_UP", "UP", "CENTER", "DOWN")]
_CHEST_C = [f"BG032_ITEM_{d}" for d in ("LEFT_UP", "RIGHT_UP", "LEFT_DOWN", "RIGHT_DOWN")]

# Rooms whose hotspots, items and objects follow the tables. Rooms not listed only show their picture.
RULES = {
    1: {"nav": [nav(0, 2, ["BG061_CLEAR"], blocked2=["BG070_CLEAR"]),
                nav(1, 6, ["BG055_CLEAR"], blocked2=["BG068_CLEAR"]),
                nav(2, 9, ["BG056_CLEAR"], blocked2=["BG009_ITEM"])],
        "show": [show("omen1", "shown", ["BG004_SET_ITEM1"]), show("omen2", "shown", ["BG004_SET_ITEM2"]),
                 show("egg", "shown", ["BG010_SET_ITEM"])]},
    2: {"nav": [nav(0, 4, ["BG053_CLEAR"], to2=5, blocked2=["BG070_CLEAR"]), nav(1, 3, ["BG061_CLEAR"])],
        "show": [show("omen1", "shown", ["BG004_SET_ITEM1"]), show("omen2", "shown", ["BG004_SET_ITEM2"])]},
    4: {"items": [use(0, "OMEN1", "Start1", "BG004_SET_ITEM1", reset=53,
                      closed=["BG004_SET_ITEM1", "BG004_SET_ITEM2"]),
                  use(0, "OMEN2", "Start2", "BG004_SET_ITEM2", reset=53,
                      closed=["BG004_SET_ITEM1", "BG004_SET_ITEM2"])],
        "refuse": [refuse(0, 100)],
        "show": [show("omen1", "drawn", ["BG004_SET_ITEM1"]), show("omen2", "drawn", ["BG004_SET_ITEM2"])]},
    # On the second night the drummer plays lock 68's rhythm while the player watches.
    6: {"nav": [nav(0, 7, ["BG055_CLEAR"], blocked2=["BG068_CLEAR"]),
                nav(1, 8, ["BG055_CLEAR"], blocked2=["BG068_CLEAR"])],
        "enter": [enter("bool:Start", ["CLEAR"], ["BG068_CLEAR"])]},
    7: {"show": [show("water", "shown", ["CLEAR"])]},
    9: {"nav": [nav(0, 10, ["BG056_CLEAR"])], "cards": [card(1, "BG009_ITEM", "card")],
        "show": [show("egg", "shown", ["BG010_SET_ITEM"]), show("okonomi", "shown", ["BG010_SET_ITEM"]),
                 show("card", "shown", ["CLEAR"], ["BG009_ITEM"])]},
    10: {"items": [use(0, "EGG", "Start", "BG010_SET_ITEM", reset=56, sound="YAKI", closed=["BG010_SET_ITEM"])],
         "refuse": [refuse(0, 101)],
         "show": [show("egg", "drawn", ["BG010_SET_ITEM"]), show("okonomi", "drawn", ["BG010_SET_ITEM"])]},
    11: {"nav": [nav(0, 12, ["BG060_CLEAR", "BG061_CLEAR", "BG062_CLEAR"], blocked2=["BG074_CLEAR"], needs=BALL1),
                 nav(1, 17, ["BG052_CLEAR", "BG054_CLEAR"], blocked2=["BG069_CLEAR"], needs=BALL1),
                 nav(2, 21)],
         "show": [show("kage", "shown", unset=[BALL1])]},
    12: {"nav": [nav(0, 14, ["BG061_CLEAR"]), nav(1, 13, ["BG060_CLEAR"], to2=15, blocked2=["BG074_CLEAR"]),
                 nav(2, 16, ["BG062_CLEAR"])],
         "show": [show("koori", "shown", ["CLEAR"])]},
    17: {"nav": [nav(0, 0, to2=18, blocked2=["BG069_CLEAR"]), nav(1, 19, ["BG054_CLEAR"]),
                 nav(2, 20, ["BG052_CLEAR"])],
         "show": [show("q", "shown", unset=["BG052_CLEAR"]), show("tako", "shown", ["CLEAR"]),
                  show("yaki", "shown", ["BG020_SET_ITEM"])]},
    19: {"nav": [nav(0, 52, ["BG052_CLEAR"])],
         "show": [show("q", "shown", unset=["BG052_CLEAR"])],
         "enter": [enter("Start", ["BG052_CLEAR"])]},
    20: {"items": [use(0, "PICK", "Start", "BG020_SET_ITEM", reset=52, closed=["BG020_SET_ITEM"])],
         "refuse": [refuse(0, 103)],
         "show": [show("yaki", "drawn", ["BG020_SET_ITEM"])]},
    21: {"nav": [nav(0, 28, _CHEST_A, blocked2=["BG028_ITEM_UP2", "BG028_ITEM_CENTER2", "BG028_ITEM_DOWN2"]),
                 nav(1, 22, blocked2=["BG051_ITEM"]),
                 nav(2, 29, _CHEST_B, blocked2=[f + "2" for f in _CHEST_B])],
         "show": _marks([f"q{i}" for i in range(10)], LOCKS_1ST, LOCKS_2ND)},
    22: {"nav": [nav(0, 23)]},
    23: {"nav": [nav(i, 24 + i, ["BG066_CLEAR"]) for i in range(4)] +
                [nav([4, 5, 6], 0, to2=51, blocked2=["BG051_ITEM"]), nav(7, 63, to2=0)],
         "items": [use([4, 5, 6], f"BALL{b}", f"Start{b}", f"BG023_SET_ITEM{b}", half=FIRST,
                       closed=[BALL1, BALL2, BALL3], reset_at_tap=taps, clear_sound=True)
                   for b, taps in ((1, [60, 62]), (2, [61]), (3, [59, 67]))],
         "refuse": [refuse([4, 5, 6], 104)],
         "show": [show("q", "shown", unset=["BG063_CLEAR"]), show("clear", "shown", ["CLEAR"]),
                  show("tama0", "drawn", [BALL1]), show("tama1", "drawn", [BALL2]),
                  show("tama2", "drawn", [BALL3])]},
    30: {"nav": [nav(0, 31, _CHEST_C + ["BG058_CLEAR"], blocked2=["BG032_ITEM_RIGHT_UP2", "BG071_CLEAR"],
                     needs=BALL2),
                 nav(1, 38, ["BG061_CLEAR"], blocked2=["BG073_CLEAR"], needs=BALL2),
                 nav(2, 41, ["BG063_CLEAR"], blocked2=["BG042_ITEM"], needs=BALL2)],
         "show": [show("kage", "shown", unset=[BALL2])]},
    31: {"nav": [nav(0, 32, _CHEST_C, blocked2=["BG032_ITEM_RIGHT_UP2"]),
                 nav(1, 33, ["BG058_CLEAR", "BG067_CLEAR"], blocked2=["BG071_CLEAR"]),
                 nav(2, 0, to2=37, blocked2=["BG071_CLEAR"])],
         "show": _marks(["q0", "q1", "q2", "q3"], CHEST_C_1ST, CHEST_C_2ND) +
                 [show("img1", "shown", ["SCRIPT_004"]), show("img2", "shown", unset=["SCRIPT_004"]),
                  show("clearImg", "shown", ["CLEAR"])],
         "bird": [bird(f"moji{i}" for i in range(5)), bird(f"tori{i}" for i in range(5))]},
    33: {"nav": [nav(0, 35, ["BG058_CLEAR"], to2=0), nav(1, 36, ["BG058_CLEAR"]), nav(2, 34, ["BG067_CLEAR"])],
         "story": {"spots": [0, 1], "needs": ["BG029_ITEM_CENTER", "BG032_ITEM_LEFT_DOWN"], "item": "SOURCE_SOLT",
                   "reset": 58, "story": 4, "done": "SCRIPT_004", "info": 105, "half": FIRST},
         "show": [show("img1_0", "drawn", ["SCRIPT_004"]), show("img1_1", "drawn", ["SCRIPT_004"]),
                  show("img2_0", "hidden", ["SCRIPT_004"]), show("img2_1", "hidden", ["SCRIPT_004"]),
                  show("clearImg", "shown", ["CLEAR"])]},
    37: {"bird": [bird((f"img{i}" for i in range(4)), offset=1)]},
    38: {"nav": [nav(0, 39, ["BG061_CLEAR"]), nav(1, 0, to2=40, blocked2=["BG073_CLEAR"])],
         "show": [show("ringo", "shown", unset=["CLEAR"])]},
    41: {"items": [use([0, 1, 2], "GUN", "Start2", "BG041_SET_ITEM1", reset=63),
                   use([0, 1, 2], "COLK", "Start1", "BG041_SET_ITEM2", reset=63,
                       needs=["BG032_ITEM_LEFT_UP", "BG032_ITEM_RIGHT_UP", "BG032_ITEM_RIGHT_DOWN"])],
         "refuse": [refuse([0, 1, 2], 106, ["BG041_SET_ITEM1"]), refuse([0, 1, 2], 107, ["BG041_SET_ITEM2"])],
         "nav": [nav([0, 1, 2], 42, ["BG063_CLEAR"], blocked2=["BG042_ITEM"])],
         "show": [show("gun", "drawn", ["BG041_SET_ITEM1"]), show("colk", "drawn", ["BG041_SET_ITEM2"]),
                  show("kanban", "shown", ["CLEAR"]), show("nashi", "shown", ["BG042_SET_ITEM"])]},
    # The cannon knocks the card off the targets; a tap then takes it.
    42: {"items": [use(0, "TAIHOU", "Start", "BG042_SET_ITEM", sound="BOMB", closed=["BG042_SET_ITEM"], half=SECOND)],
         "refuse": [refuse(0, 108, ["BG042_SET_ITEM"])],
         "cards": [card(0, "BG042_ITEM", "card", after=["BG042_SET_ITEM"])],
         "show": [show("kanban", "drawn", ["CLEAR"], ["BG042_SET_ITEM"]), show("kage", "drawn", ["BG042_SET_ITEM"]),
                  show("card", "drawn", ["BG042_SET_ITEM"], ["BG042_ITEM"])],
         "enter": [enter("StartLoop", unset=["CLEAR"])]},
    43: {"nav": [nav(0, 44, ["BG059_CLEAR"], blocked2=["BG072_CLEAR"], needs=BALL3),
                 nav(1, 47, ["BG067_CLEAR", "BG065_CLEAR"], blocked2=["BG075_CLEAR"], needs=BALL3),
                 nav(2, 50)],
         "show": [show("kage", "shown", unset=[BALL3]), show("jin", "shown", unset=["CLEAR"])]},
    44: {"nav": [nav(0, 45, ["BG059_CLEAR"], to2=46, blocked2=["BG072_CLEAR"])]},
    45: {},
    47: {"nav": [nav(0, 49, ["BG065_CLEAR"]), nav(1, 48, ["BG067_CLEAR"], blocked2=["BG075_CLEAR"])],
         "show": [show("cake", "shown", ["SCRIPT_006"])]},
    # Each cake shows its candles when tapped on the second night (BG048); the jars of lock 67's clue
    # are the first night's only.
    48: {"spots": 3, "show": [show(f"cake{i}", "alpha0") for i in range(3)] + [show("jars", "shown", unset=["CLEAR"])]},
    # The three trays (0 to 2) and the oven's mouth (3) all take the flour.
    49: {"spots": 4, "nav": [nav(i, 76 + i) for i in range(3)],
         "story": {"spots": [0, 1, 2, 3], "needs": [], "item": "KONA", "reset": 65, "story": 6, "done": "SCRIPT_006",
                   "info": 101, "half": 0},
         "show": [show(name, "drawn", ["SCRIPT_006"]) for name in ("fire", "trays", "cake")]},
    # The fox statue stays at the shrine once the cup game's card is taken, looking at no cup.
    50: {"spots": 1, "show": [show("jin", "shown", unset=["CLEAR"]), show("fox", "shown", ["CLEAR", "BG051_ITEM"])]},
    # The cup game (BG051): three cups; the fox statue at the shrine looks at the winning one.
    51: {"spots": 3},
}

# Rooms whose behaviour goes beyond the tables have a class of their own (the ending of the first
# night in 23 and 50, the story items of 33 and 49, the menu backdrop of 45, the bird of 33, the
# gallery's sound events of 42, the cakes of 48, the cup game of 50 and 51); every other room with rules is a HouseRoom, and the node's
# name BGnnn says which room it is.
CLASSES = {23: "BG023", 33: "BG033", 42: "BG042", 45: "BG045", 48: "BG048", 49: "StoryItemRoom", 50: "BG050", 51: "BG051"}

# The objects of the rooms with a class of their own, by field.
OWN_OBJECTS = {
    33: {"m_tori": [f"tori{i}" for i in range(5)]},
    45: {"m_menuBg": "menuBg"},
    50: {"m_randomJin": [f"randomJin{i}" for i in range(3)]},
    51: {"m_tama": [f"tama{i}" for i in range(3)], "m_card": [f"card{i}" for i in range(3)]},
}


def lock(solution, gate=(), sets=None, to=None, letters=None, history=0, unblock=False, reset=0, labels=()):
    """A lock: the wheel values (or the last presses, in the order pressed) that open it while every
    gate flag is set; it sets `sets` and returns to room `to` a second later. Room 52 also unblocks
    input, resets another lock and saves. A solution of "settings" is the menu's settings at the
    moment of the tap; `labels` are string-table texts for the lock's labels."""
    return {"solution": solution, "gate": list(gate), "sets": sets, "to": to, "letters": letters,
            "history": history, "unblock": unblock, "reset": reset, "labels": list(labels)}


# Room 72's wheels are the settings: story skip, effects, music, music, frame rate, music, frame rate,
# effects; its labels name the menu's switches.
SETTINGS_LABELS = ["ST_MENU026", "ST_MENU027"] + ["ST_MENU015", "ST_MENU016", "ST_MENU017", "ST_MENU018"] * 2


LOCK_RULES = {
    52: lock([1, 2, 3, 5, 6], ["BG020_SET_ITEM"], "BG052_CLEAR", 19, letters="ADEILTY", unblock=True, reset=54),
    53: lock([0, 1, 1, 0], ["BG004_SET_ITEM1", "BG004_SET_ITEM2"], "BG053_CLEAR", 28),
    54: lock([1, 3, 2, 1, 3, 0], ["BG052_CLEAR"], "BG054_CLEAR", 28, history=6),
    55: lock([0, 3, 2, 1], [], "BG055_CLEAR", 28),
    56: lock([0, 0, 1, 0, 1, 1, 0], ["BG010_SET_ITEM"], "BG056_CLEAR", 28),
    57: lock([0, 1, 0, 1], [], "BG057_CLEAR", 28),
    58: lock([3, 1, 0, 2], ["SCRIPT_004"], "BG058_CLEAR", 29),
    59: lock([2, 3, 0, 1], [BALL3], "BG059_CLEAR", 29),
    60: lock([2, 2, 2, 0, 1], [BALL1], "BG060_CLEAR", 29),
    61: lock([6, 3, 4], [BALL2], "BG061_CLEAR", 29),
    62: lock([0, 1, 3, 2], [BALL1], "BG062_CLEAR", 29),
    63: lock([1, 2, 0], ["BG041_SET_ITEM1", "BG041_SET_ITEM2"], "BG063_CLEAR", 23, history=6),
    64: lock([0, 2, 0, 1], [], "BG064_CLEAR", 32),
    65: lock([5, 6, 4], ["SCRIPT_006"], "BG065_CLEAR", 32),
    66: lock([3, 0, 2, 1], [], "BG066_CLEAR", 32),
    67: lock([0, 1, 2, 2, 1, 0], [BALL3], "BG067_CLEAR", 32),
    68: lock([1, 0, 0, 1, 1], [], "BG068_CLEAR", 28, history=5),
    69: lock([0, 1, 0, 2, 2, 1], [], "BG069_CLEAR", 28),
    70: lock([0, 1, 2, 3], [], "BG070_CLEAR", 28),
    71: lock([1, 0, 2, 3], [], "BG071_CLEAR", 29, letters="EFST"),
    72: lock("settings", [], "BG072_CLEAR", 29, labels=SETTINGS_LABELS),
    73: lock([1, 0, 0, 1, 1, 0, 0, 1], [], "BG073_CLEAR", 29),
    74: lock([2, 0, 3, 4, 1], [], "BG074_CLEAR", 29),
    75: lock([2, 1, 6], [], "BG075_CLEAR", 32),
}


def drawer(lock_room, opened, taken, content, armed):
    """One night's row of a drawer: its lock room (0: none), the flag of its opening, the flag of its
    content taken, the content (an item, or "CARD") and the lock flag that opens it by itself."""
    return {"lock": lock_room, "open": opened, "item": taken, "content": content, "armed": armed}


UNUSED = None
# Per drawer (the hotspot number): (first night, second night); the marks follow each row's lock flag.
CHESTS = {
    28: [(drawer(53, "BG028_OPEN_LEFT_UP", "BG028_ITEM_LEFT_UP", "BALL1", "BG053_CLEAR"), UNUSED),
         (drawer(54, "BG028_OPEN_RIGHT_UP", "BG028_ITEM_RIGHT_UP", "BALL2", "BG054_CLEAR"), UNUSED),
         (drawer(55, "BG028_OPEN_UP", "BG028_ITEM_UP", "OMEN2", "BG055_CLEAR"),
          drawer(68, "BG028_OPEN_UP2", "BG028_ITEM_UP2", "CARD", "BG068_CLEAR")),
         (drawer(56, "BG028_OPEN_CENTER", "BG028_ITEM_CENTER", "OMEN1", "BG056_CLEAR"),
          drawer(69, "BG028_OPEN_CENTER2", "BG028_ITEM_CENTER2", "CARD", "BG069_CLEAR")),
         (drawer(57, "BG028_OPEN_DOWN", "BG028_ITEM_DOWN", "EGG", "BG057_CLEAR"),
          drawer(70, "BG028_OPEN_DOWN2", "BG028_ITEM_DOWN2", "CARD", "BG070_CLEAR"))],
    29: [(drawer(58, "BG029_OPEN_LEFT_UP", "BG029_ITEM_LEFT_UP", "BALL3", "BG058_CLEAR"),
          drawer(71, "BG029_OPEN_LEFT_UP2", "BG029_ITEM_LEFT_UP2", "CARD", "BG071_CLEAR")),
         (drawer(59, "BG029_OPEN_RIGHT_UP", "BG029_ITEM_RIGHT_UP", "KONA", "BG059_CLEAR"),
          drawer(72, "BG029_OPEN_RIGHT_UP2", "BG029_ITEM_RIGHT_UP2", "CARD", "BG072_CLEAR")),
         # The cannon drawer of the second night has no lock: its opening flag is the ending itself.
         (drawer(60, "BG029_OPEN_UP", "BG029_ITEM_UP", "GUN", "BG060_CLEAR"),
          drawer(0, "CLEAR", "BG029_ITEM_UP2", "TAIHOU", None)),
         (drawer(61, "BG029_OPEN_CENTER", "BG029_ITEM_CENTER", "SOURCE_SOLT", "BG061_CLEAR"),
          drawer(73, "BG029_OPEN_CENTER2", "BG029_ITEM_CENTER2", "CARD", "BG073_CLEAR")),
         (drawer(62, "BG029_OPEN_DOWN", "BG029_ITEM_DOWN", "PICK", "BG062_CLEAR"),
          drawer(74, "BG029_OPEN_DOWN2", "BG029_ITEM_DOWN2", "CARD", "BG074_CLEAR"))],
    32: [(drawer(64, "BG032_OPEN_LEFT_UP", "BG032_ITEM_LEFT_UP", "COLK", "BG064_CLEAR"), UNUSED),
         (drawer(65, "BG032_OPEN_RIGHT_UP", "BG032_ITEM_RIGHT_UP", "COLK", "BG065_CLEAR"),
          drawer(75, "BG032_OPEN_RIGHT_UP2", "BG032_ITEM_RIGHT_UP2", "CARD", "BG075_CLEAR")),
         (drawer(66, "BG032_OPEN_LEFT_DOWN", "BG032_ITEM_LEFT_DOWN", "SOURCE_SOLT", "BG066_CLEAR"), UNUSED),
         (drawer(67, "BG032_OPEN_RIGHT_DOWN", "BG032_ITEM_RIGHT_DOWN", "COLK", "BG067_CLEAR"), UNUSED)],
}


def hotspots(no):
    """The hotspot count and the rooms each hotspot leads to, per night, as the map shows them."""
    rules = RULES.get(no, {})
    if no in CHESTS:
        rows = CHESTS[no]
        return ([r[0]["lock"] if r[0] else 0 for r in rows], [r[1]["lock"] if r[1] else 0 for r in rows])
    spots = [s for key in ("nav", "items", "refuse", "cards") for row in rules.get(key, []) for s in row["spots"]]
    count = max(spots + [rules.get("spots", 0) - 1]) + 1
    first, second = [0] * count, [0] * count
    for row in rules.get("nav", []):
        for s in row["spots"]:
            first[s], second[s] = row["to"]
    return first, second


for _no, _entry in ROOMS.items():
    ROOMS[_no] = _entry + hotspots(_no)
