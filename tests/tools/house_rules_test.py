#!/usr/bin/env python3
"""A house data row naming a room, flag, item, sound, lock or drawn object that does not exist stops
tools/make_house.py (exit 2) with a message naming the room. Its writes are caught, so the committed
outputs stay as they are."""

import contextlib
import copy
import io
import pathlib
import sys
import unittest
from unittest import mock

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
import house_data  # noqa: E402
import make_house  # noqa: E402


def _nav_to(room, to):
    rules = copy.deepcopy(house_data.RULES[room])
    rules["nav"][0]["to"][0] = to
    return {room: rules}


def _first_use(room, key, value):
    rules = copy.deepcopy(house_data.RULES[room])
    rules["items"][0][key] = value
    return {room: rules}


def _show_node(room, node):
    rules = copy.deepcopy(house_data.RULES[room])
    rules["show"][0]["node"] = node
    return {room: rules}


def _lock(room, key, value):
    rule = copy.deepcopy(house_data.LOCK_RULES[room])
    rule[key] = value
    return {room: rule}


def _drawer_lock(chest, drawer, lock):
    rows = copy.deepcopy(house_data.CHESTS[chest])
    rows[drawer][0]["lock"] = lock
    return {chest: rows}


# (what is broken, the table patched, its new rows, the message)
CASES = [
    ("a way to a room the house lacks", "RULES", _nav_to(19, 99), "room 19: no room 99"),
    ("an item the game lacks", "RULES", _first_use(10, "item", "SPOON"), "room 10: no item ITEM_ID_SPOON"),
    ("a flag the game lacks", "RULES", _first_use(10, "flag", "BG010_SET_SPOON"), "room 10: no flag FLAG_ID_BG010_SET_SPOON"),
    ("a sound the game lacks", "RULES", _first_use(10, "sound", "SIZZLE"), "room 10: no sound GLOBAL_SE_SIZZLE_NO"),
    ("a reset of a room that is no lock", "RULES", _first_use(4, "reset", 12), "room 4: room 12 is not a lock"),
    ("an object the drawing lacks", "RULES", _show_node(1, "omen9"), "room 1: no object omen9 in its drawing"),
    ("a lock's gate flag the game lacks", "LOCK_RULES", _lock(57, "gate", ["BG099_CLEAR"]), "room 57: no flag FLAG_ID_BG099_CLEAR"),
    ("a lock returning to a room the house lacks", "LOCK_RULES", _lock(57, "to", 99), "room 57: no room 99"),
    ("a drawer's lock that is no lock", "CHESTS", _drawer_lock(28, 4, 21), "room 28: room 21 is not a lock"),
    ("a class the lock's template would not have", "CLASSES", {57: "BG057"},
     "room 57: its class is BG057, but its template would be LockRoom"),
    ("a class the chest's template would not have", "CLASSES", {28: "BG028"},
     "room 28: its class is BG028, but its template would be ChestRoom"),
]


class BrokenRows(unittest.TestCase):
    def test_a_broken_row_stops_the_tool_naming_its_room(self):
        for what, table, rows, message in CASES:
            with self.subTest(what):
                stderr = io.StringIO()
                with mock.patch.dict(getattr(house_data, table), rows), \
                        mock.patch.object(make_house, "write", lambda path, text: None), \
                        mock.patch.object(sys, "argv", ["make_house.py"]), \
                        contextlib.redirect_stderr(stderr), self.assertRaises(SystemExit) as stop:
                    make_house.main()
                self.assertEqual(stop.exception.code, 2)
                self.assertIn(f"make_house: {message}", stderr.getvalue())


if __name__ == "__main__":
    unittest.main()
