#!/usr/bin/env python3
"""A room record naming a room, flag, item, sound, lock, drawn object or trigger that does not exist stops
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


def _changed(room, change):
    """Room `room`'s record, copied and changed by `change`, as the patch of the house."""
    record = copy.deepcopy(house_data.HOUSE[room])
    change(record)
    return {room: record}


def _set(row, key, value):
    row[key] = value


# (what is broken, the changed room's record, the message)
CASES = [
    ("a way to a room the house lacks", _changed(19, lambda r: r.rules["nav"][0]["to"].__setitem__(0, 99)),
     "room 19: no room 99"),
    ("an item the game lacks", _changed(10, lambda r: _set(r.rules["items"][0], "item", "SPOON")),
     "room 10: no item ITEM_ID_SPOON"),
    ("a flag the game lacks", _changed(10, lambda r: _set(r.rules["items"][0], "flag", "BG010_SET_SPOON")),
     "room 10: no flag FLAG_ID_BG010_SET_SPOON"),
    ("a sound the game lacks", _changed(10, lambda r: _set(r.rules["items"][0], "sound", "SIZZLE")),
     "room 10: no sound GLOBAL_SE_SIZZLE_NO"),
    ("a reset of a room that is no lock", _changed(4, lambda r: _set(r.rules["items"][0], "reset", 12)),
     "room 4: room 12 is not a lock"),
    ("an object the drawing lacks", _changed(1, lambda r: _set(r.rules["show"][0], "node", "omen9")),
     "room 1: no object omen9 in its drawing"),
    ("a trigger the drawing's animation lacks", _changed(10, lambda r: _set(r.rules["items"][0], "trigger", "Sizzle")),
     "room 10: no trigger Sizzle in its animation"),
    ("a lock's gate flag the game lacks", _changed(57, lambda r: _set(r.lock, "gate", ["BG099_CLEAR"])),
     "room 57: no flag FLAG_ID_BG099_CLEAR"),
    ("a lock returning to a room the house lacks", _changed(57, lambda r: _set(r.lock, "to", 99)),
     "room 57: no room 99"),
    ("a drawer's lock that is no lock", _changed(28, lambda r: _set(r.drawers[4][0], "lock", 21)),
     "room 28: room 21 is not a lock"),
    ("a class the lock's template would not have", _changed(57, lambda r: setattr(r, "cls", "BG057")),
     "room 57: its class is BG057, but its template would be LockRoom"),
    ("a class the chest's template would not have", _changed(28, lambda r: setattr(r, "cls", "BG028")),
     "room 28: its class is BG028, but its template would be ChestRoom"),
]


class BrokenRows(unittest.TestCase):
    def test_a_broken_row_stops_the_tool_naming_its_room(self):
        for what, records, message in CASES:
            with self.subTest(what):
                stderr = io.StringIO()
                with mock.patch.dict(house_data.HOUSE, records), \
                        mock.patch.object(make_house, "write", lambda path, text: None), \
                        mock.patch.object(sys, "argv", ["make_house.py"]), \
                        contextlib.redirect_stderr(stderr), self.assertRaises(SystemExit) as stop:
                    make_house.main()
                self.assertEqual(stop.exception.code, 2)
                self.assertIn(f"make_house: {message}", stderr.getvalue())


if __name__ == "__main__":
    unittest.main()
