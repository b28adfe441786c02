/*
 * Gives each kind of story record a fixed number, 1 to 18 without gaps. Compiled records carry
 * these values, so renumbering one makes records already compiled read as another kind; 0 names
 * none.
 */
#pragma once

// The kind, a compiled story record's first word. Written by tools/vocabulary.py.
namespace KelScriptData {

enum ADV_DATA_KIND {
    ADV_DATA_KIND_BG = 1,
    ADV_DATA_KIND_CHARA = 2,
    ADV_DATA_KIND_TEXT = 3,
    ADV_DATA_KIND_JUMP = 4,
    ADV_DATA_KIND_MOVE = 5,
    ADV_DATA_KIND_BWOI = 6,
    ADV_DATA_KIND_CHARA_MOVE = 7,
    ADV_DATA_KIND_CHARA_OFF = 8,
    ADV_DATA_KIND_CHARA_SET_FACE = 9,
    ADV_DATA_KIND_SET_FLAG = 10,
    ADV_DATA_KIND_CHECK_FLAG = 11,
    ADV_DATA_KIND_LOAD_BG = 12,
    ADV_DATA_KIND_LOAD_CHARA = 13,
    ADV_DATA_KIND_LOAD_WAIT = 14,
    ADV_DATA_KIND_FUNCTION = 15,
    ADV_DATA_KIND_CHARA_MOVE_WAIT = 16,
    ADV_DATA_KIND_CHARA_ROT = 17,
    ADV_DATA_KIND_CHARA_SCALE = 18,
};

} // namespace KelScriptData
