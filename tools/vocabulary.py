#!/usr/bin/env python3
"""The game's vocabulary, written once: the house's progress flags, its items and the sound
effects. The house tools read these lists, and the game's enums are written from them, so neither
side can name what the other lacks:

    src/house/FlagId.h     FLAG_ID: the flags the rooms' records in tools/house_data.py number,
                           with the game's own; a flag's number is its bit in the save record
    src/game/ItemId.h      ITEM_ID: the items, from 1 (0 is no item)
    src/frame/SoundDefine.h GLOBAL_SE_DEFINE: the effects, in the order of the host's effect clips
    src/script/StoryRecordKind.h ADV_DATA_KIND: the kinds of a compiled story's records, which
                           tools/story.py writes and reads
    src/text/LanguageId.h  KEL_LANGUAGE: the languages, in the order of the string tables' columns,
                           and the columns' codes, which tools/story.py writes its tables with

    tools/vocabulary.py            writes the headers
    tools/vocabulary.py --check    only says which differ (exit 1), as the tests do
"""

import sys

import house_data
from outputs import write_or_check


def _flags():
    """The flags in bit order, gathered from the rooms' records and the game's own: every bit from 0
    to the last used once, so a gap or a bit given twice is an error here, not a corrupted save."""
    numbered = dict(house_data.GAME_FLAGS)
    for r in house_data.HOUSE.values():
        for name, bit in r.flags.items():
            assert name not in numbered, f"flag {name} given twice"
            numbered[name] = bit
    by_bit = sorted(numbered.items(), key=lambda item: item[1])
    bits = [bit for _, bit in by_bit]
    assert bits == list(range(len(bits))), f"flag bits must run 0..{len(bits) - 1} once each: {bits}"
    return [name for name, _ in by_bit]


FLAGS = _flags()
ITEMS = [
    "BALL1", "BALL2", "BALL3", "OMEN1", "OMEN2", "EGG", "PICK", "GUN", "SOURCE_SOLT", "COLK",
    "KONA", "TAIHOU", "CARD",
]
SOUNDS = [
    "OK", "CANCEL", "CURSOR", "PAGE", "CLEAR", "HIKIDASHI_CLOSE", "HIKIDASHI_OPEN", "YAKI",
    "POYON", "WARAI", "BOMB", "MOJI", "KIRAN", "SHARARA", "FIRE", "END_LIGHT", "TORI", "NG",
    "PAKU",
]
# The languages by the codes of their columns in the string tables, in column order ("NL " has its
# space, as the tables have always had it).
LANGUAGES = ["JA", "AF", "AM", "IT", "ID_IN", "UK", "ET", "NL ", "CA", "EL", "HR", "SV", "ZU", "ES", "SK", "SL", "SW",
             "SR", "TH", "CS", "DA", "DE", "TR", "NO", "HU", "HI", "FIL", "FI", "FR", "BG", "PL", "PT", "MS", "LV",
             "LT", "RO", "RU", "EN", "KO", "ZH1", "ZH2", "AR"]

# The story records by kind, from 1: the enumerator, and for a record of fixed length the story
# language's command and its operand count (a text, a fade and a call are written their own way).
STORY_RECORDS = [
    ("BG", "bg", 1), ("CHARA", "chara", 4), ("TEXT", "say", None), ("JUMP", "label", 1), ("MOVE", "goto", 1),
    ("BWOI", "fade", None), ("CHARA_MOVE", "move", 4), ("CHARA_OFF", "off", 1), ("CHARA_SET_FACE", "face", 2),
    ("SET_FLAG", "flag", 2), ("CHECK_FLAG", "if_flag", 2), ("LOAD_BG", "load_bg", 1),
    ("LOAD_CHARA", "load_chara", 1), ("LOAD_WAIT", "load_wait", 0), ("FUNCTION", "call", None),
    ("CHARA_MOVE_WAIT", "wait_moves", 0), ("CHARA_ROT", "rotate", 3), ("CHARA_SCALE", "scale", 4),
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
    "src/script/StoryRecordKind.h": (
        "#pragma once\n\n"
        "// The kind, a compiled story record's first word. Written by tools/vocabulary.py.\n"
        "namespace KelScriptData {\n\n"
        "enum ADV_DATA_KIND {\n" + _enumerators("ADV_DATA_KIND_", [name for name, _, _ in STORY_RECORDS], 1) +
        "};\n\n} // namespace KelScriptData\n"),
    "src/text/LanguageId.h": (
        "#pragma once\n\n"
        "// The languages, numbered in the order of the string tables' columns, and the columns' codes.\n"
        "// Written by tools/vocabulary.py.\n"
        "enum KEL_LANGUAGE {\n    KEL_LANGUAGE_NON = -1,\n" +
        _enumerators("KEL_LANGUAGE_", [code.strip() for code in LANGUAGES], 0) +
        f"    KEL_LANGUAGE_COUNT = {len(LANGUAGES)},\n}};\n\n"
        "inline constexpr const char* KEL_LANGUAGE_COLUMNS[KEL_LANGUAGE_COUNT] = {\n" +
        "".join(f"    \"{code}\",\n" for code in LANGUAGES) + "};\n"),
}

# The names as the tools look them up: NAME -> value.
FLAG_IDS = {name: i for i, name in enumerate(FLAGS)}
ITEM_IDS = {name: i + 1 for i, name in enumerate(ITEMS)}
SOUND_IDS = {name: i for i, name in enumerate(SOUNDS)}
STORY_KINDS = {name: i + 1 for i, (name, _, _) in enumerate(STORY_RECORDS)}


def main():
    return write_or_check("vocabulary.py", HEADERS)


if __name__ == "__main__":
    sys.exit(main())
