#pragma once

#include "HouseRoom.h"

// The gallery targets: their tables, and the sounds that the room's animation plays at its moments
// (a target bouncing, one snapping shut, the cannon's blast) through animation events.
class BG042 : public HouseRoom {
public:
    void PoyonSe();
    void PakuSe();
    void BombSe();

    static void Reflect(kel::TypeBuilder& type);
};
