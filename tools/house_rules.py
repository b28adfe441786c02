"""Turns the rule rows of tools/house_data.py into the fields of the room templates. Every name is
looked up in the game's vocabulary (tools/vocabulary.py: flags, items, sounds) and every room number
in the house, so a row naming something that does not exist stops the tools with a message naming
the room."""

from house_data import CHESTS, CLASSES, LOCK_RULES, LOCKS, OWN_OBJECTS, ROOMS, RULES
from vocabulary import FLAG_IDS as FLAGS, ITEM_IDS as ITEMS, SOUND_IDS as SOUNDS


class HouseError(Exception):
    pass


class Room:
    """Looks names up for one room, so that every message says which room's row is wrong."""

    def __init__(self, no, node_names=()):
        self.no = no
        self.node_names = set(node_names)

    def fail(self, what):
        raise HouseError(f"room {self.no}: {what}")

    def flag(self, name):
        if name is None:
            return -1
        if name not in FLAGS:
            self.fail(f"no flag FLAG_ID_{name}")
        return FLAGS[name]

    def flags(self, names):
        return [self.flag(n) for n in names]

    def item(self, name):
        if name == "CARD" or name is None:
            return 0
        if name not in ITEMS:
            self.fail(f"no item ITEM_ID_{name}")
        return ITEMS[name]

    def sound(self, name):
        if name is None:
            return -1
        if name not in SOUNDS:
            self.fail(f"no sound GLOBAL_SE_{name}_NO")
        return SOUNDS[name]

    def room(self, no, lock=False):
        if no == 0:
            return 0
        if no not in ROOMS:
            self.fail(f"no room {no}")
        if lock and no not in LOCKS:
            self.fail(f"room {no} is not a lock")
        return no

    def node(self, name):
        if name not in self.node_names:
            self.fail(f"no object {name} in its drawing")
        return name

    def condition(self, when):
        return {"set": self.flags(when["set"]), "unset": self.flags(when["unset"])}


def _nav(r, row):
    return {"spots": row["spots"], "to": [r.room(t) for t in row["to"]],
            "blocked": [r.flags(b) for b in row["blocked"]], "needs": r.flag(row["needs"])}


def _use(r, row):
    return {"spots": row["spots"], "item": r.item(row["item"]), "trigger": row["trigger"], "flag": r.flag(row["flag"]),
            "reset": r.room(row["reset"], lock=True), "sound": r.sound(row["sound"]), "closed": r.flags(row["closed"]),
            "needs": r.flags(row["needs"]), "half": row["half"],
            "resetAtTap": [r.room(k, lock=True) for k in row["resetAtTap"]], "clearSound": row["clearSound"]}


def _refuse(r, row):
    return {"spots": row["spots"], "info": row["info"], "missing": r.flags(row["missing"])}


def _card(r, row):
    return {"spots": row["spots"], "flag": r.flag(row["flag"]), "node": r.node(row["node"]), "after": r.flags(row["after"]),
            "half": row["half"]}


def _bird(r, row):
    return {"nodes": [r.node(n) for n in row["nodes"]], "offset": row["offset"]}


def _show(r, row):
    return {"node": r.node(row["node"]), "mode": row["mode"], "when": r.condition(row["when"]), "half": row["half"]}


def _enter(r, row):
    return {"trigger": row["trigger"], "when": r.condition(row["when"])}


def _story(r, row):
    return {"spots": row["spots"], "needs": r.flags(row["needs"]), "item": r.item(row["item"]),
            "reset": r.room(row["reset"], lock=True), "story": row["story"], "done": r.flag(row["done"]),
            "info": row["info"], "half": row["half"]}


def _drawer(r, row):
    if row is None:
        return None
    return {"lock": r.room(row["lock"], lock=True), "open": r.flag(row["open"]), "item": r.flag(row["item"]),
            "content": r.item(row["content"]), "armed": r.flag(row["armed"])}


def _chest_marks(rows):
    """The drawer marks as display rules: shown while the row's lock is shut; unused rows hide it."""
    out = []
    for i, pair in enumerate(rows):
        for half, row in enumerate(pair, 1):
            flag = row["armed"] if row and row["armed"] else "CLEAR"
            out.append({"node": f"q{i}", "mode": "shown", "when": {"set": [], "unset": [flag]}, "half": half})
    return out


def _lock(r, no, wheels):
    rule = LOCK_RULES[no]
    _, _, kind = LOCKS[no]
    out = {"type": "LockRoom", "m_gate": r.flags(rule["gate"]), "m_sets": r.flag(rule["sets"]),
           "m_returnBg": r.room(rule["to"])}
    if rule["solution"] == "settings":
        out["m_settings"] = True
    else:
        out["m_solution"] = rule["solution"]
    if rule["labels"]:
        out["m_labels"] = [r.node(f"label{i}") for i in range(len(rule["labels"]))]
        out["m_labelIds"] = rule["labels"]
    if rule["history"]:
        out["m_history"] = rule["history"]
    else:
        out["m_wheels"] = [r.node(w) for w in wheels]
        out["m_kind"] = kind
    if rule["letters"]:
        out["m_letters"] = list(rule["letters"])
    if rule["unblock"]:
        out["m_unblock"] = True
    if rule["reset"]:
        out["m_resetBg"] = r.room(rule["reset"], lock=True)
    return out


def _names(objects, prefix=""):
    for obj in objects:
        yield prefix + obj.name
        yield from _names(obj.children, prefix + obj.name + "/")


def component(no, drawn):
    """The room's component: its class and its rule fields (neighbours are added by the caller). A
    room given a class of its own must end up with it, whatever else it is or lacks."""
    out = _component(no, drawn)
    if no in CLASSES and out["type"] != CLASSES[no]:
        raise HouseError(f"room {no}: its class is {CLASSES[no]}, but its template would be {out['type']}")
    return out


def _component(no, drawn):
    r = Room(no, _names(drawn.objects))
    if no in LOCK_RULES:
        return _lock(r, no, [f"wheel{i}" for i in range(len(drawn.spots))])
    rules = RULES.get(no, {})
    if no in CHESTS:
        rows = CHESTS[no]
        out = {"type": "ChestRoom",
               "m_drawers": [{"first": _drawer(r, a), "second": _drawer(r, b)} for a, b in rows],
               "m_open": [r.node(f"hikidashi{i}") for i in range(len(rows))],
               "m_item": [r.node(f"hikidashi{i}/hikidashiItem{i}") for i in range(len(rows))],
               "m_card": [r.node(f"hikidashi{i}/hikidashiCard{i}") for i in range(len(rows))],
               "m_show": [_show(r, s) for s in _chest_marks(rows)]}
        return out
    if not rules and no not in CLASSES:
        return {"type": "QuizBG"}
    out = {"type": CLASSES.get(no, "HouseRoom")}
    for key, field, convert in (("nav", "m_nav", _nav), ("items", "m_items", _use), ("refuse", "m_refuse", _refuse),
                                ("cards", "m_cards", _card), ("show", "m_show", _show), ("enter", "m_enter", _enter),
                                ("bird", "m_bird", _bird)):
        if rules.get(key):
            out[field] = [convert(r, row) for row in rules[key]]
    if "story" in rules:
        out["m_story"] = _story(r, rules["story"])
    for name, objects in OWN_OBJECTS.get(no, {}).items():
        out[name] = [r.node(o) for o in objects] if isinstance(objects, list) else r.node(objects)
    return out
