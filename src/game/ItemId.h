#pragma once

// The items of the house. 0 is "no item" wherever an item is optional; the inventory bar's selection
// is -1 when nothing is selected. Written by tools/vocabulary.py.
enum ITEM_ID {
    ITEM_ID_NON = 0,
    ITEM_ID_BALL1 = 1,
    ITEM_ID_BALL2 = 2,
    ITEM_ID_BALL3 = 3,
    ITEM_ID_OMEN1 = 4,
    ITEM_ID_OMEN2 = 5,
    ITEM_ID_EGG = 6,
    ITEM_ID_PICK = 7,
    ITEM_ID_GUN = 8,
    ITEM_ID_SOURCE_SOLT = 9,
    ITEM_ID_COLK = 10,
    ITEM_ID_KONA = 11,
    ITEM_ID_TAIHOU = 12,
    ITEM_ID_CARD = 13,
};
