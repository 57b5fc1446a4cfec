#pragma once
// Lair rooms.
#include "platform/scene.h"

namespace gm {

class klair : public Comp<klair> {
public:
    float klairchance = 0;    // whole number: lair entries left today
    int phasez = 0;           // wave of the running lair battle

    // Battle hand-back; built with the mode.
    void sumboss() {}
    void won() {}
};

}  // namespace gm
