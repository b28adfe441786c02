"""The house of the festival night, as data: one record a room, under its number, holding all that
is known of the room: its names, where its arrows and hotspots lead, what the player can do there,
what it shows when, its lock or its drawers, its class, its clue, and the progress flags that are
its own. tools/make_house.py turns the records into the room templates, their drawings (drawn by
tools/art under the room's number) and docs/house.md; tools/vocabulary.py gathers the flags.

Flags, items and sounds are named as in the game's code without their prefix ("BG061_CLEAR" is
FLAG_ID_BG061_CLEAR, "EGG" is ITEM_ID_EGG, "YAKI" is GLOBAL_SE_YAKI_NO); the tools check every name.
"CLEAR" is set from the ending on, so it tells the second night from the first. A flag's number is
its bit in the save record: it never changes, and a new flag takes the next free number.
"""

from dataclasses import dataclass, field

FIRST, SECOND = 1, 2  # the nights a row may be limited to (0: both)


BALL_MISSING = 102  # the info text of a way whose ball is not on the altar yet


def nav(spots, to, blocked=(), to2=None, blocked2=None, needs=None):
    """Hotspot(s) leading to room `to` (first night) and `to2` (second night; the same unless given;
    0 = the hotspot does nothing in that half). Blocked (no sound, no text) while every flag of the
    half's list is set; an empty list never blocks. `needs` is a placed ball the way needs; without it
    the way shows its info text."""
    return {"spots": _list(spots), "to": [to, to if to2 is None else to2],
            "blocked": [list(blocked), list(blocked if blocked2 is None else blocked2)], "needs": needs,
            "info": BALL_MISSING if needs else 0}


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


def lock(solution, gate=(), sets=None, to=None, letters=None, history=0, unblock=False, reset=0, labels=(),
         kind="pictures"):
    """A lock, entered from room `to` and leading back there a second after it opens: the wheel values
    (or the last presses, in the order pressed) that open it while every gate flag is set; it sets
    `sets`. Room 52 also unblocks input, resets another lock and saves. A solution of "settings" is
    the menu's settings at the moment of the tap; `labels` are string-table texts for the lock's
    labels. `kind` is what its wheels show: pictures, digits or letters, or buttons (a sequence)."""
    return {"solution": solution, "gate": list(gate), "sets": sets, "to": to, "letters": letters,
            "history": history, "unblock": unblock, "reset": reset, "labels": list(labels), "kind": kind}


def drawer(lock_room, opened, taken, content, armed):
    """One night's row of a drawer: its lock room (0: none), the flag of its opening, the flag of its
    content taken, the content (an item, or "CARD") and the lock flag that opens it by itself."""
    return {"lock": lock_room, "open": opened, "item": taken, "content": content, "armed": armed}


@dataclass
class Room:
    """One room of the house. `rules` holds its table rows by kind (nav, items, refuse, cards, show,
    enter, bird, story, spots: the helpers above make them); `cls` a class of its own, `fields` that
    class's objects by field; `lock` a lock room's row, `drawers` a chest's rows (first night, second
    night) per drawer; `clue` where a lock's solution is shown; `flags` the room's own flags, by their
    number; `hint` the number of its hint text (ST_HINT_nnn), if it has one."""
    no: int
    name: str
    ja: str
    back: int = 0
    left: int = 0
    right: int = 0
    rules: dict = field(default_factory=dict)
    cls: str = None
    fields: dict = field(default_factory=dict)
    lock: dict = None
    drawers: list = None
    clue: str = None
    flags: dict = field(default_factory=dict)
    hint: int = 0


HOUSE = {}


def room(no, name=None, ja=None, back=0, left=0, right=0, cls=None, fields=None, lock=None, drawers=None, clue=None,
         flags=None, hint=0, **rules):
    """Adds room `no` to the house; a lock room is named by its number and leads back to its room."""
    assert no not in HOUSE, f"room {no} twice"
    if lock is not None:
        name, ja, back = name or f"Lock {no}", ja or f"錠 {no}", lock["to"]
    HOUSE[no] = Room(no, name, ja, back, left, right, rules, cls, fields or {}, lock, drawers, clue, flags or {}, hint)


# The progress flags of the whole game rather than of a room.
GAME_FLAGS = {"CLEAR": 53, "SCRIPT_001": 83, "SCRIPT_002": 84, "SCRIPT_003": 85, "SCRIPT_004": 86,
              "SCRIPT_005": 87, "SCRIPT_006": 88, "SCRIPT_SP_001": 89, "SCRIPT_SP_002": 90}

# Room 72's wheels are the menu settings in this order (its template carries the list to the game, and
# its drawing and room 46's icons follow it):
SETTINGS = ["story", "effects", "music", "music", "fps", "music", "fps", "effects"]
# and its labels name the menu's switches.
SETTINGS_LABELS = ["ST_MENU026", "ST_MENU027"] + ["ST_MENU015", "ST_MENU016", "ST_MENU017", "ST_MENU018"] * 2

UNUSED = None  # a drawer's row for a night in which it holds nothing


# --- The rooms -------------------------------------------------------------------------------------
# Rooms whose behaviour goes beyond the tables have a class of their own (the ending of the first
# night in 23 and 50, the story items of 33 and 49, the menu backdrop of 45, the bird of 33, the
# gallery's sound events of 42, the cakes of 48, the cup game of 50 and 51); every other room with
# rules is a HouseRoom, and the node's name BGnnn says which room it is.

room(1, "Festival entrance", "祭りの入口", left=43, right=11,
        nav=[nav(0, 2, ["BG061_CLEAR"], blocked2=["BG070_CLEAR"]),
             nav(1, 6, ["BG055_CLEAR"], blocked2=["BG068_CLEAR"]),
             nav(2, 9, ["BG056_CLEAR"], blocked2=["BG009_ITEM"])],
        show=[show("omen1", "shown", ["BG004_SET_ITEM1"]), show("omen2", "shown", ["BG004_SET_ITEM2"]),
              show("egg", "shown", ["BG010_SET_ITEM"])])
room(2, "Mask stall", "お面屋", back=1,
        nav=[nav(0, 4, ["BG053_CLEAR"], to2=5, blocked2=["BG070_CLEAR"]), nav(1, 3, ["BG061_CLEAR"])],
        show=[show("omen1", "shown", ["BG004_SET_ITEM1"]), show("omen2", "shown", ["BG004_SET_ITEM2"])])
room(3, "Mask stall signboard", "お面屋の看板", back=2)
room(4, "Mask rack", "お面掛け", back=2,
        items=[use(0, "OMEN1", "Start1", "BG004_SET_ITEM1", reset=53,
                   closed=["BG004_SET_ITEM1", "BG004_SET_ITEM2"]),
               use(0, "OMEN2", "Start2", "BG004_SET_ITEM2", reset=53,
                   closed=["BG004_SET_ITEM1", "BG004_SET_ITEM2"])],
        refuse=[refuse(0, 100)],
        show=[show("omen1", "drawn", ["BG004_SET_ITEM1"]), show("omen2", "drawn", ["BG004_SET_ITEM2"])],
        flags={"BG004_SET_ITEM1": 10, "BG004_SET_ITEM2": 11})
room(5, "Mask stall, second night", "二夜目のお面屋", back=2)
# On the second night the drummer plays lock 68's rhythm while the player watches.
room(6, "Drum stage", "太鼓のやぐら", back=1,
        nav=[nav(0, 7, ["BG055_CLEAR"], blocked2=["BG068_CLEAR"]),
             nav(1, 8, ["BG055_CLEAR"], blocked2=["BG068_CLEAR"])],
        enter=[enter("bool:Start", ["CLEAR"], ["BG068_CLEAR"])])
room(7, "Left drum", "左の太鼓", back=6,
        show=[show("water", "shown", ["CLEAR"])])
room(8, "Right drum", "右の太鼓", hint=1, back=6)
room(9, "Okonomiyaki stall", "お好み焼き屋", back=1,
        nav=[nav(0, 10, ["BG056_CLEAR"])],
        cards=[card(1, "BG009_ITEM", "card")],
        show=[show("egg", "shown", ["BG010_SET_ITEM"]), show("okonomi", "shown", ["BG010_SET_ITEM"]),
              show("card", "shown", ["CLEAR"], ["BG009_ITEM"])],
        flags={"BG009_ITEM": 81})
room(10, "Griddle", "鉄板", back=9,
         items=[use(0, "EGG", "Start", "BG010_SET_ITEM", reset=56, sound="YAKI", closed=["BG010_SET_ITEM"])],
         refuse=[refuse(0, 101)],
         show=[show("egg", "drawn", ["BG010_SET_ITEM"]), show("okonomi", "drawn", ["BG010_SET_ITEM"])],
         flags={"BG010_SET_ITEM": 3})
room(11, "Lantern alley", "提灯の路地", left=1, right=30,
         nav=[nav(0, 12, ["BG060_CLEAR", "BG061_CLEAR", "BG062_CLEAR"], blocked2=["BG074_CLEAR"], needs=BALL1),
              nav(1, 17, ["BG052_CLEAR", "BG054_CLEAR"], blocked2=["BG069_CLEAR"], needs=BALL1),
              nav(2, 21)],
         show=[show("kage", "shown", unset=[BALL1])])
room(12, "Game booths", "遊びの屋台", hint=2, back=11,
         nav=[nav(0, 14, ["BG061_CLEAR"]), nav(1, 13, ["BG060_CLEAR"], to2=15, blocked2=["BG074_CLEAR"]),
              nav(2, 16, ["BG062_CLEAR"])],
         show=[show("koori", "shown", ["CLEAR"])])
room(13, "Goldfish scooping", "金魚すくい", hint=3, back=12)
room(14, "Ring toss", "輪投げ", hint=4, back=12)
room(15, "Shaved-ice stand", "かき氷屋", back=12)
room(16, "Lottery board", "くじ引きの板", back=12)
room(17, "Food stalls", "食べ物の屋台", back=11,
         nav=[nav(0, 0, to2=18, blocked2=["BG069_CLEAR"]), nav(1, 19, ["BG054_CLEAR"]),
              nav(2, 20, ["BG052_CLEAR"])],
         show=[show("q", "shown", unset=["BG052_CLEAR"]), show("tako", "shown", ["CLEAR"]),
               show("yaki", "shown", ["BG020_SET_ITEM"])])
room(18, "Takoyaki plates", "たこ焼きの皿", back=17)
room(19, "Stall counter", "屋台のカウンター", back=17,
         nav=[nav(0, 52, ["BG052_CLEAR"])],
         show=[show("q", "shown", unset=["BG052_CLEAR"])],
         enter=[enter("Start", ["BG052_CLEAR"])])
room(20, "Takoyaki griddle", "たこ焼きの鉄板", hint=21, back=17,
         items=[use(0, "PICK", "Start", "BG020_SET_ITEM", reset=52, closed=["BG020_SET_ITEM"])],
         refuse=[refuse(0, 103)],
         show=[show("yaki", "drawn", ["BG020_SET_ITEM"])],
         flags={"BG020_SET_ITEM": 19})
room(21, "Storehouse", "蔵", back=11,
         nav=[nav(0, 28, _CHEST_A, blocked2=["BG028_ITEM_UP2", "BG028_ITEM_CENTER2", "BG028_ITEM_DOWN2"]),
              nav(1, 22, blocked2=["BG051_ITEM"]),
              nav(2, 29, _CHEST_B, blocked2=[f + "2" for f in _CHEST_B])],
         show=_marks([f"q{i}" for i in range(10)], LOCKS_1ST, LOCKS_2ND))
room(22, "Storehouse passage", "蔵の通路", back=21,
         nav=[nav(0, 23)])
room(23, "Altar", "祭壇", back=22,
         nav=[nav(i, 24 + i, ["BG066_CLEAR"]) for i in range(4)] +
              [nav([4, 5, 6], 0, to2=51, blocked2=["BG051_ITEM"]), nav(7, 63, to2=0)],
         items=[use([4, 5, 6], f"BALL{b}", f"Start{b}", f"BG023_SET_ITEM{b}", half=FIRST,
                    closed=[BALL1, BALL2, BALL3], reset_at_tap=taps, clear_sound=True)
                for b, taps in ((1, [60, 62]), (2, [61]), (3, [59, 67]))],
         refuse=[refuse([4, 5, 6], 104)],
         show=[show("q", "shown", unset=["BG063_CLEAR"]), show("clear", "shown", ["CLEAR"]),
               show("tama0", "drawn", [BALL1]), show("tama1", "drawn", [BALL2]),
               show("tama2", "drawn", [BALL3])],
         cls="BG023",
         flags={"BG023_SET_ITEM1": 15, "BG023_SET_ITEM2": 24, "BG023_SET_ITEM3": 37})
room(24, "Altar panel 1", "祭壇の板 一", back=23)
room(25, "Altar panel 2", "祭壇の板 二", back=23)
room(26, "Altar panel 3", "祭壇の板 三", hint=5, back=23)
room(27, "Altar panel 4", "祭壇の板 四", hint=6, back=23)
room(28, "Chest A", "箪笥 A", hint=7, back=21,
         drawers=[(drawer(53, "BG028_OPEN_LEFT_UP", "BG028_ITEM_LEFT_UP", "BALL1", "BG053_CLEAR"), UNUSED),
                 (drawer(54, "BG028_OPEN_RIGHT_UP", "BG028_ITEM_RIGHT_UP", "BALL2", "BG054_CLEAR"), UNUSED),
                 (drawer(55, "BG028_OPEN_UP", "BG028_ITEM_UP", "OMEN2", "BG055_CLEAR"),
                  drawer(68, "BG028_OPEN_UP2", "BG028_ITEM_UP2", "CARD", "BG068_CLEAR")),
                 (drawer(56, "BG028_OPEN_CENTER", "BG028_ITEM_CENTER", "OMEN1", "BG056_CLEAR"),
                  drawer(69, "BG028_OPEN_CENTER2", "BG028_ITEM_CENTER2", "CARD", "BG069_CLEAR")),
                 (drawer(57, "BG028_OPEN_DOWN", "BG028_ITEM_DOWN", "EGG", "BG057_CLEAR"),
                  drawer(70, "BG028_OPEN_DOWN2", "BG028_ITEM_DOWN2", "CARD", "BG070_CLEAR"))],
         flags={"BG028_OPEN_DOWN": 1, "BG028_ITEM_DOWN": 2, "BG028_OPEN_CENTER": 5, "BG028_ITEM_CENTER": 6,
                "BG028_OPEN_UP": 8, "BG028_ITEM_UP": 9, "BG028_OPEN_LEFT_UP": 13, "BG028_ITEM_LEFT_UP": 14,
                "BG028_OPEN_RIGHT_UP": 22, "BG028_ITEM_RIGHT_UP": 23, "BG028_OPEN_UP2": 55,
                "BG028_ITEM_UP2": 56, "BG028_OPEN_CENTER2": 58, "BG028_ITEM_CENTER2": 59,
                "BG028_OPEN_DOWN2": 61, "BG028_ITEM_DOWN2": 62})
room(29, "Chest B", "箪笥 B", hint=8, back=21,
         drawers=[(drawer(58, "BG029_OPEN_LEFT_UP", "BG029_ITEM_LEFT_UP", "BALL3", "BG058_CLEAR"),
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
         flags={"BG029_OPEN_DOWN": 17, "BG029_ITEM_DOWN": 18, "BG029_OPEN_UP": 26, "BG029_ITEM_UP": 27,
                "BG029_OPEN_CENTER": 29, "BG029_ITEM_CENTER": 30, "BG029_OPEN_LEFT_UP": 35,
                "BG029_ITEM_LEFT_UP": 36, "BG029_OPEN_RIGHT_UP": 42, "BG029_ITEM_RIGHT_UP": 43,
                "BG029_OPEN_LEFT_UP2": 64, "BG029_ITEM_LEFT_UP2": 65, "BG029_OPEN_RIGHT_UP2": 67,
                "BG029_ITEM_RIGHT_UP2": 68, "BG029_OPEN_CENTER2": 70, "BG029_ITEM_CENTER2": 71,
                "BG029_OPEN_DOWN2": 73, "BG029_ITEM_DOWN2": 74, "BG029_ITEM_UP2": 78})
room(30, "Shooting-gallery side", "射的の通り", left=11, right=43,
         nav=[nav(0, 31, _CHEST_C + ["BG058_CLEAR"], blocked2=["BG032_ITEM_RIGHT_UP2", "BG071_CLEAR"],
                  needs=BALL2),
              nav(1, 38, ["BG061_CLEAR"], blocked2=["BG073_CLEAR"], needs=BALL2),
              nav(2, 41, ["BG063_CLEAR"], blocked2=["BG042_ITEM"], needs=BALL2)],
         show=[show("kage", "shown", unset=[BALL2])])
room(31, "Back room", "奥の間", back=30,
         nav=[nav(0, 32, _CHEST_C, blocked2=["BG032_ITEM_RIGHT_UP2"]),
              nav(1, 33, ["BG058_CLEAR", "BG067_CLEAR"], blocked2=["BG071_CLEAR"]),
              nav(2, 0, to2=37, blocked2=["BG071_CLEAR"])],
         show=_marks(["q0", "q1", "q2", "q3"], CHEST_C_1ST, CHEST_C_2ND) +
               [show("img1", "shown", ["SCRIPT_004"]), show("img2", "shown", unset=["SCRIPT_004"]),
                show("clearImg", "shown", ["CLEAR"])],
         bird=[bird(f"moji{i}" for i in range(5)), bird(f"tori{i}" for i in range(5))])
room(32, "Chest C", "箪笥 C", back=31,
         drawers=[(drawer(64, "BG032_OPEN_LEFT_UP", "BG032_ITEM_LEFT_UP", "COLK", "BG064_CLEAR"), UNUSED),
                 (drawer(65, "BG032_OPEN_RIGHT_UP", "BG032_ITEM_RIGHT_UP", "COLK", "BG065_CLEAR"),
                  drawer(75, "BG032_OPEN_RIGHT_UP2", "BG032_ITEM_RIGHT_UP2", "CARD", "BG075_CLEAR")),
                 (drawer(66, "BG032_OPEN_LEFT_DOWN", "BG032_ITEM_LEFT_DOWN", "SOURCE_SOLT", "BG066_CLEAR"), UNUSED),
                 (drawer(67, "BG032_OPEN_RIGHT_DOWN", "BG032_ITEM_RIGHT_DOWN", "COLK", "BG067_CLEAR"), UNUSED)],
         flags={"BG032_OPEN_LEFT_DOWN": 32, "BG032_ITEM_LEFT_DOWN": 33, "BG032_OPEN_LEFT_UP": 39,
                "BG032_ITEM_LEFT_UP": 40, "BG032_OPEN_RIGHT_UP": 45, "BG032_ITEM_RIGHT_UP": 46,
                "BG032_OPEN_RIGHT_DOWN": 48, "BG032_ITEM_RIGHT_DOWN": 49, "BG032_OPEN_RIGHT_UP2": 76,
                "BG032_ITEM_RIGHT_UP2": 77})
room(33, "Sauce stall", "ソース屋", back=31,
         nav=[nav(0, 35, ["BG058_CLEAR"], to2=0), nav(1, 36, ["BG058_CLEAR"]), nav(2, 34, ["BG067_CLEAR"])],
         story={"spots": [0, 1], "needs": ["BG029_ITEM_CENTER", "BG032_ITEM_LEFT_DOWN"], "item": "SOURCE_SOLT",
                "reset": 58, "story": 4, "done": "SCRIPT_004", "info": 105, "half": FIRST},
         show=[show("img1_0", "drawn", ["SCRIPT_004"]), show("img1_1", "drawn", ["SCRIPT_004"]),
               show("img2_0", "hidden", ["SCRIPT_004"]), show("img2_1", "hidden", ["SCRIPT_004"]),
               show("clearImg", "shown", ["CLEAR"])],
         cls="BG033",
         fields={"m_tori": ["tori0", "tori1", "tori2", "tori3", "tori4"]})
room(34, "Jar shelf", "壺の棚", back=33)
room(35, "Sauce barrel, left", "左のソース樽", back=33)
room(36, "Sauce barrel, right", "右のソース樽", hint=11, back=33)
room(37, "Bird's perch", "鳥の止まり木", back=31,
         bird=[bird((f"img{i}" for i in range(4)), offset=1)])
room(38, "Candy-apple stall", "りんご飴屋", back=30,
         nav=[nav(0, 39, ["BG061_CLEAR"]), nav(1, 0, to2=40, blocked2=["BG073_CLEAR"])],
         show=[show("ringo", "shown", unset=["CLEAR"])])
room(39, "Apple display", "りんご飴の台", hint=9, back=38)
room(40, "Apple stall, second night", "二夜目のりんご飴屋", back=38)
room(41, "Shooting gallery", "射的屋", back=30,
         items=[use([0, 1, 2], "GUN", "Start2", "BG041_SET_ITEM1", reset=63),
                use([0, 1, 2], "COLK", "Start1", "BG041_SET_ITEM2", reset=63,
                    needs=["BG032_ITEM_LEFT_UP", "BG032_ITEM_RIGHT_UP", "BG032_ITEM_RIGHT_DOWN"])],
         refuse=[refuse([0, 1, 2], 106, ["BG041_SET_ITEM1"]), refuse([0, 1, 2], 107, ["BG041_SET_ITEM2"])],
         nav=[nav([0, 1, 2], 42, ["BG063_CLEAR"], blocked2=["BG042_ITEM"])],
         show=[show("gun", "drawn", ["BG041_SET_ITEM1"]), show("colk", "drawn", ["BG041_SET_ITEM2"]),
               show("kanban", "shown", ["CLEAR"]), show("nashi", "shown", ["BG042_SET_ITEM"])],
         flags={"BG041_SET_ITEM1": 50, "BG041_SET_ITEM2": 51})
# The cannon knocks the card off the targets; a tap then takes it.
room(42, "Gallery targets", "射的の的", hint=10, back=41,
         items=[use(0, "TAIHOU", "Start", "BG042_SET_ITEM", sound="BOMB", closed=["BG042_SET_ITEM"], half=SECOND)],
         refuse=[refuse(0, 108, ["BG042_SET_ITEM"])],
         cards=[card(0, "BG042_ITEM", "card", after=["BG042_SET_ITEM"])],
         show=[show("kanban", "drawn", ["CLEAR"], ["BG042_SET_ITEM"]), show("kage", "drawn", ["BG042_SET_ITEM"]),
               show("card", "drawn", ["BG042_SET_ITEM"], ["BG042_ITEM"])],
         enter=[enter("StartLoop", unset=["CLEAR"])],
         cls="BG042",
         flags={"BG042_SET_ITEM": 79, "BG042_ITEM": 80})
room(43, "Shrine approach", "参道", left=30, right=1,
         nav=[nav(0, 44, ["BG059_CLEAR"], blocked2=["BG072_CLEAR"], needs=BALL3),
              nav(1, 47, ["BG067_CLEAR", "BG065_CLEAR"], blocked2=["BG075_CLEAR"], needs=BALL3),
              nav(2, 50)],
         show=[show("kage", "shown", unset=[BALL3]), show("jin", "shown", unset=["CLEAR"])])
room(44, "Lantern tower", "灯籠の塔", back=43,
         nav=[nav(0, 45, ["BG059_CLEAR"], to2=46, blocked2=["BG072_CLEAR"])])
room(45, "Tower top", "塔の上", back=44,
         cls="BG045",
         fields={"m_menuBg": "menuBg"})
room(46, "Tower top, second night", "二夜目の塔の上", back=44)
room(47, "Bakery tent", "パン屋のテント", back=43,
         nav=[nav(0, 49, ["BG065_CLEAR"]), nav(1, 48, ["BG067_CLEAR"], blocked2=["BG075_CLEAR"])],
         show=[show("cake", "shown", ["SCRIPT_006"])])
# Each cake shows its candles when tapped on the second night (BG048); the jars of lock 67's clue
# are the first night's only.
room(48, "Cake table", "ケーキの台", back=47,
         spots=3,
         show=[show(f"cake{i}", "alpha0") for i in range(3)] + [show("jars", "shown", unset=["CLEAR"])],
         cls="BG048")
# The three trays (0 to 2) and the oven's mouth (3) all take the flour.
room(49, "Oven", "窯", hint=12, back=47,
         spots=4,
         nav=[nav(i, 76 + i) for i in range(3)],
         story={"spots": [0, 1, 2, 3], "needs": [], "item": "KONA", "reset": 65, "story": 6, "done": "SCRIPT_006",
                "info": 101, "half": 0},
         show=[show(name, "drawn", ["SCRIPT_006"]) for name in ("fire", "trays", "cake")],
         cls="StoryItemRoom")
# The fox statue stays at the shrine once the cup game's card is taken, looking at no cup.
room(50, "Shrine", "お社", hint=13, back=43,
         spots=1,
         show=[show("jin", "shown", unset=["CLEAR"]), show("fox", "shown", ["CLEAR", "BG051_ITEM"])],
         cls="BG050",
         fields={"m_randomJin": ["randomJin0", "randomJin1", "randomJin2"]})
# The cup game (BG051): three cups; the fox statue at the shrine looks at the winning one.
room(51, "Cup game", "お椀当て", hint=14, back=23,
         spots=3,
         cls="BG051",
         fields={"m_tama": ["tama0", "tama1", "tama2"], "m_card": ["card0", "card1", "card2"]},
         flags={"BG051_ITEM": 82})
room(52, hint=15, lock=lock([1, 2, 3, 5, 6], ["BG020_SET_ITEM"], "BG052_CLEAR", 19, letters="ADEILTY", unblock=True, reset=54, kind="letters"),
         clue="the takoyaki griddle's riddle (20): a five-letter word for the one honoured at a shrine",
         flags={"BG052_CLEAR": 20})
room(53, hint=16, lock=lock([0, 1, 1, 0], ["BG004_SET_ITEM1", "BG004_SET_ITEM2"], "BG053_CLEAR", 28, kind="pictures"),
         clue="the four mask faces on the rack (4) once both masks hang there",
         flags={"BG053_CLEAR": 12})
room(54, lock=lock([1, 3, 2, 1, 3, 0], ["BG052_CLEAR"], "BG054_CLEAR", 28, history=6, kind="buttons"),
         clue="the six bowls on the counter (19) once lock 52 is open",
         flags={"BG054_CLEAR": 21})
room(55, hint=17, lock=lock([0, 3, 2, 1], [], "BG055_CLEAR", 28, kind="pictures"),
         clue="the drum crests, split over the left and right drums (7, 8)",
         flags={"BG055_CLEAR": 7})
room(56, hint=18, lock=lock([0, 0, 1, 0, 1, 1, 0], ["BG010_SET_ITEM"], "BG056_CLEAR", 28, kind="pictures"),
         clue="the toppings of the cooked okonomiyaki (10)",
         flags={"BG056_CLEAR": 4})
room(57, hint=19, lock=lock([0, 1, 0, 1], [], "BG057_CLEAR", 28, kind="pictures"),
         clue="the lanterns lit and unlit along the storehouse passage (22)",
         flags={"BG057_CLEAR": 0})
room(58, hint=20, lock=lock([3, 1, 0, 2], ["SCRIPT_004"], "BG058_CLEAR", 29, kind="pictures"),
         clue="the numbered marks on the two sauce barrels (35, 36)",
         flags={"BG058_CLEAR": 34})
room(59, lock=lock([2, 3, 0, 1], [BALL3], "BG059_CLEAR", 29, kind="pictures"),
         clue="the lantern colours at the tower top (45), half of them behind the opened menu",
         flags={"BG059_CLEAR": 41})
room(60, lock=lock([2, 2, 2, 0, 1], [BALL1], "BG060_CLEAR", 29, kind="pictures"),
         clue="the five goldfish in a row (13)",
         flags={"BG060_CLEAR": 25})
room(61, lock=lock([6, 3, 4], [BALL2], "BG061_CLEAR", 29, kind="digits"),
         clue="one digit each in 3, 14 and 39, with its place mark",
         flags={"BG061_CLEAR": 28})
room(62, lock=lock([0, 1, 3, 2], [BALL1], "BG062_CLEAR", 29, kind="pictures"),
         clue="the winning order on the lottery board (16)",
         flags={"BG062_CLEAR": 16})
room(63, lock=lock([1, 2, 0], ["BG041_SET_ITEM1", "BG041_SET_ITEM2"], "BG063_CLEAR", 23, history=6, kind="buttons"),
         clue="the order in which the gallery targets fall (42)",
         flags={"BG063_CLEAR": 52})
room(64, lock=lock([0, 2, 0, 1], [], "BG064_CLEAR", 32, kind="pictures"),
         clue="the four wall pictures of the back room (31)",
         flags={"BG064_CLEAR": 38})
room(65, lock=lock([5, 6, 4], ["SCRIPT_006"], "BG065_CLEAR", 32, kind="digits"),
         clue="the candles on the three oven trays (76, 77, 78)",
         flags={"BG065_CLEAR": 44})
room(66, lock=lock([3, 0, 2, 1], [], "BG066_CLEAR", 32, kind="pictures"),
         clue="one altar panel per wheel (24 to 27)",
         flags={"BG066_CLEAR": 31})
room(67, lock=lock([0, 1, 2, 2, 1, 0], [BALL3], "BG067_CLEAR", 32, kind="pictures"),
         clue="three jars on the shelf (34) and three drawn on the cake table (48)",
         flags={"BG067_CLEAR": 47})
room(68, lock=lock([1, 0, 0, 1, 1], [], "BG068_CLEAR", 28, history=5, kind="buttons"),
         clue="the drummer's big and small beats on the second night (6)",
         flags={"BG068_CLEAR": 54})
room(69, lock=lock([0, 1, 0, 2, 2, 1], [], "BG069_CLEAR", 28, kind="pictures"),
         clue="the six takoyaki plates and their sauces (18)",
         flags={"BG069_CLEAR": 57})
room(70, lock=lock([0, 1, 2, 3], [], "BG070_CLEAR", 28, kind="pictures"),
         clue="the symbols the memo pad uncovers at the mask stall on the second night (5)",
         flags={"BG070_CLEAR": 60})
room(71, lock=lock([1, 0, 2, 3], [], "BG071_CLEAR", 29, letters="EFST", kind="letters"),
         clue="the bird's letters (31, 33, 37)",
         flags={"BG071_CLEAR": 63})
room(72, lock=lock("settings", [], "BG072_CLEAR", 29, labels=SETTINGS_LABELS, kind="pictures"),
         clue="the eight icons at the tower top (46): the menu's current settings",
         flags={"BG072_CLEAR": 66})
room(73, lock=lock([1, 0, 0, 1, 1, 0, 0, 1], [], "BG073_CLEAR", 29, kind="pictures"),
         clue="the red and green apples (40)",
         flags={"BG073_CLEAR": 69})
room(74, lock=lock([2, 0, 3, 4, 1], [], "BG074_CLEAR", 29, kind="pictures"),
         clue="the five syrup bottles (15)",
         flags={"BG074_CLEAR": 72})
room(75, lock=lock([2, 1, 6], [], "BG075_CLEAR", 32, kind="digits"),
         clue="the candles on the three cakes (48, second night)",
         flags={"BG075_CLEAR": 75})
room(76, "Oven tray 1", "窯の鉄板 一", back=49)
room(77, "Oven tray 2", "窯の鉄板 二", back=49)
room(78, "Oven tray 3", "窯の鉄板 三", back=49)


ROOM_COUNT = len(HOUSE)
assert sorted(HOUSE) == list(range(1, ROOM_COUNT + 1)), "the rooms are numbered from 1 without a gap"
HINT_ROOMS = sorted((r for r in HOUSE.values() if r.hint), key=lambda r: r.hint)
assert [r.hint for r in HINT_ROOMS] == list(range(1, len(HINT_ROOMS) + 1)), "hints are numbered from 1 without a gap"

# The answer pages of each night in order: the flag that marks a page's step done, and the lock whose
# drawer holds what the step finds (None when no drawer does). The menu shows the page of the first
# step not done; its hint tab names that drawer.
ANSWER_STEPS = {
    FIRST: [("BG028_ITEM_DOWN", 57), ("BG028_ITEM_CENTER", 56), ("BG028_ITEM_UP", 55), ("BG023_SET_ITEM1", 53),
            ("BG029_ITEM_DOWN", 62), ("BG052_CLEAR", None), ("BG023_SET_ITEM2", 54), ("BG029_ITEM_UP", 60),
            ("BG032_ITEM_LEFT_DOWN", 66), ("BG029_ITEM_CENTER", 61), ("BG023_SET_ITEM3", 58),
            ("BG029_ITEM_RIGHT_UP", 59), ("BG032_ITEM_RIGHT_UP", 65), ("BG032_ITEM_LEFT_UP", 64),
            ("BG032_ITEM_RIGHT_DOWN", 67)],
    SECOND: [("BG028_ITEM_DOWN2", 70), ("BG028_ITEM_UP2", 68), ("BG029_ITEM_DOWN2", 74), ("BG028_ITEM_CENTER2", 69),
             ("BG051_ITEM", None), ("BG029_ITEM_LEFT_UP2", 71), ("BG029_ITEM_CENTER2", 73),
             ("BG029_ITEM_RIGHT_UP2", 72), ("BG032_ITEM_RIGHT_UP2", 75), ("BG042_ITEM", None)],
}


def hotspots(no):
    """The rooms each hotspot of room `no` leads to, per night, as the map shows them."""
    r = HOUSE[no]
    if r.drawers:
        return ([a["lock"] if a else 0 for a, _ in r.drawers], [b["lock"] if b else 0 for _, b in r.drawers])
    rules = r.rules
    spots = [s for key in ("nav", "items", "refuse", "cards") for row in rules.get(key, []) for s in row["spots"]]
    count = max(spots + [rules.get("spots", 0) - 1]) + 1
    first, second = [0] * count, [0] * count
    for row in rules.get("nav", []):
        for s in row["spots"]:
            first[s], second[s] = row["to"]
    return first, second
