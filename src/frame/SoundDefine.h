#pragma once

// The effect numbers: indexes into the host's effect clips, which hold these 19 in this order.
// Written by tools/vocabulary.py.
enum GLOBAL_SE_DEFINE {
    GLOBAL_SE_NON_NO = -1,
    GLOBAL_SE_OK_NO = 0,
    GLOBAL_SE_CANCEL_NO = 1,
    GLOBAL_SE_CURSOR_NO = 2,
    GLOBAL_SE_PAGE_NO = 3,
    GLOBAL_SE_CLEAR_NO = 4,
    GLOBAL_SE_HIKIDASHI_CLOSE_NO = 5,
    GLOBAL_SE_HIKIDASHI_OPEN_NO = 6,
    GLOBAL_SE_YAKI_NO = 7,
    GLOBAL_SE_POYON_NO = 8,
    GLOBAL_SE_WARAI_NO = 9,
    GLOBAL_SE_BOMB_NO = 10,
    GLOBAL_SE_MOJI_NO = 11,
    GLOBAL_SE_KIRAN_NO = 12,
    GLOBAL_SE_SHARARA_NO = 13,
    GLOBAL_SE_FIRE_NO = 14,
    GLOBAL_SE_END_LIGHT_NO = 15,
    GLOBAL_SE_TORI_NO = 16,
    GLOBAL_SE_NG_NO = 17,
    GLOBAL_SE_PAKU_NO = 18,
    GLOBAL_SE_COUNT = 19,
};
