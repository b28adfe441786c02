#!/usr/bin/env python3
"""The game's vocabulary, written once: the house's progress flags, its items and the sound
effects. The house tools read these lists, and the game's enums are written from them, so neither
side can name what the other lacks:

    src/house/FlagId.h     FLAG_ID: a flag's place in the list is its bit in the save record, so the
                           list only ever grows at its end
    src/game/ItemId.h      ITEM_ID: the items, from 1 (0 is no item)
    src/frame/SoundDefine.h GLOBAL_SE_DEFINE: the effects, in the order of the host's effect clips

    tools/vocabulary.py            writes the headers
    tools/vocabulary.py --check    only says which differ (exit 1), as the tests do
"""

import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

FLAGS = [
    "BG057_CLEAR", "BG028_OPEN_DOWN", "BG028_ITEM_DOWN", "BG010_SET_ITEM", "BG056_CLEAR",
    "BG028_OPEN_CENTER", "BG028_ITEM_CENTER", "BG055_CLEAR", "BG028_OPEN_UP", "BG028_ITEM_UP",
    "BG004_SET_ITEM1", "BG004_SET_ITEM2", "BG053_CLEAR", "BG028_OPEN_LEFT_UP",
    "BG028_ITEM_LEFT_UP", "BG023_SET_ITEM1", "BG062_CLEAR", "BG029_OPEN_DOWN", "BG029_ITEM_DOWN",
    "BG020_SET_ITEM", "BG052_CLEAR", "BG054_CLEAR", "BG028_OPEN_RIGHT_UP", "BG028_ITEM_RIGHT_UP",
    "BG023_SET_ITEM2", "BG060_CLEAR", "BG029_OPEN_UP", "BG029_ITEM_UP", "BG061_CLEAR",
    "BG029_OPEN_CENTER", "BG029_ITEM_CENTER", "BG066_CLEAR", "BG032_OPEN_LEFT_DOWN",
    "BG032_ITEM_LEFT_DOWN", "BG058_CLEAR", "BG029_OPEN_LEFT_UP", "BG029_ITEM_LEFT_UP",
    "BG023_SET_ITEM3", "BG064_CLEAR", "BG032_OPEN_LEFT_UP", "BG032_ITEM_LEFT_UP", "BG059_CLEAR",
    "BG029_OPEN_RIGHT_UP", "BG029_ITEM_RIGHT_UP", "BG065_CLEAR", "BG032_OPEN_RIGHT_UP",
    "BG032_ITEM_RIGHT_UP", "BG067_CLEAR", "BG032_OPEN_RIGHT_DOWN", "BG032_ITEM_RIGHT_DOWN",
    "BG041_SET_ITEM1", "BG041_SET_ITEM2", "BG063_CLEAR", "CLEAR", "BG068_CLEAR", "BG028_OPEN_UP2",
    "BG028_ITEM_UP2", "BG069_CLEAR", "BG028_OPEN_CENTER2", "BG028_ITEM_CENTER2", "BG070_CLEAR",
    "BG028_OPEN_DOWN2", "BG028_ITEM_DOWN2", "BG071_CLEAR", "BG029_OPEN_LEFT_UP2",
    "BG029_ITEM_LEFT_UP2", "BG072_CLEAR", "BG029_OPEN_RIGHT_UP2", "BG029_ITEM_RIGHT_UP2",
    "BG073_CLEAR", "BG029_OPEN_CENTER2", "BG029_ITEM_CENTER2", "BG074_CLEAR", "BG029_OPEN_DOWN2",
    "BG029_ITEM_DOWN2", "BG075_CLEAR", "BG032_OPEN_RIGHT_UP2", "BG032_ITEM_RIGHT_UP2",
    "BG029_ITEM_UP2", "BG042_SET_ITEM", "BG042_ITEM", "BG009_ITEM", "BG051_ITEM", "SCRIPT_001",
    "SCRIPT_002", "SCRIPT_003", "SCRIPT_004", "SCRIPT_005", "SCRIPT_006", "SCRIPT_SP_001",
    "SCRIPT_SP_002",
]
ITEMS = [
    "BALL1", "BALL2", "BALL3", "OMEN1", "OMEN2", "EGG", "PICK", "GUN", "SOURCE_SOLT", "COLK",
    "KONA", "TAIHOU", "CARD",
]
SOUNDS = [
    "OK", "CANCEL", "CURSOR", "PAGE", "CLEAR", "HIKIDASHI_CLOSE", "HIKIDASHI_OPEN", "YAKI",
    "POYON", "WARAI", "BOMB", "MOJI", "KIRAN", "SHARARA", "FIRE", "END_LIGHT", "TORI", "NG",
    "PAKU",
]


def _enumerators(prefix, names, first, suffix=""):
    return "".join(f"    {prefix}{name}{suffix} = {first + i},\n" for i, name in enumerate(names))


HEADERS = {
    "src/house/FlagId.h": (
        "#pragma once\n\n"
        "// The house's progress flags: each one a bit of the save record's flag array (GlobalData::SetFlag,\n"
        "// IsFlag), at the position it has always had in saves. FLAG_MAX is their count; the array holds\n"
        "// GLOBAL_DATA_CONST::FLAG_MAX bits. Written by tools/vocabulary.py.\n"
        "enum FLAG_ID {\n    FLAG_ID_NON = -1,\n" + _enumerators("FLAG_ID_", FLAGS, 0) +
        f"    FLAG_MAX = {len(FLAGS)},\n}};\n"),
    "src/game/ItemId.h": (
        "#pragma once\n\n"
        "// The items of the house. 0 is \"no item\" wherever an item is optional; the inventory bar's selection\n"
        "// is -1 when nothing is selected. Written by tools/vocabulary.py.\n"
        "enum ITEM_ID {\n    ITEM_ID_NON = 0,\n" + _enumerators("ITEM_ID_", ITEMS, 1) + "};\n"),
    "src/frame/SoundDefine.h": (
        "#pragma once\n\n"
        f"// The effect numbers: indexes into the host's effect clips, which hold these {len(SOUNDS)} in this order.\n"
        "// Written by tools/vocabulary.py.\n"
        "enum GLOBAL_SE_DEFINE {\n    GLOBAL_SE_NON_NO = -1,\n" + _enumerators("GLOBAL_SE_", SOUNDS, 0, "_NO") +
        f"    GLOBAL_SE_COUNT = {len(SOUNDS)},\n}};\n"),
}

# The names as the tools look them up: NAME -> value.
FLAG_IDS = {name: i for i, name in enumerate(FLAGS)}
ITEM_IDS = {name: i + 1 for i, name in enumerate(ITEMS)}
SOUND_IDS = {name: i for i, name in enumerate(SOUNDS)}


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for relative, text in HEADERS.items():
        path = ROOT / relative
        if path.exists() and path.read_text(encoding="utf-8") == text:
            continue
        stale.append(relative)
        if not check:
            path.write_text(text, encoding="utf-8")
    if check and stale:
        print("out of date (run tools/vocabulary.py): " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
