#pragma once

#include "HouseRoom.h"

// The cake table: on the second night a tap on a cake plays its candles ("Start1" for the first
// cake, ...), a look only, so nothing is saved.
class BG048 : public HouseRoom {
public:
    void OnClick(int no) override;
    bool UseItemEndFunc() override { return false; }

    static void Reflect(kel::TypeBuilder& type);
};
