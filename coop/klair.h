#pragma once
// Lair rooms.
#include "battle/battlemode.h"
#include "platform/scene.h"

namespace gm {

class klair : public Comp<klair>, public battlemode {
public:
    static constexpr int modenumber = 21;   // its battles' `battletype`
    float klairchance = 0;    // whole number: lair entries left today
    int phasez = 0;           // wave of the running lair battle

    // Battle hand-back; built with the mode.
    void sumboss() {}
    void won() {}

    // Its battles on the battle screen.
    wave refill(battlesys& bm) override;
    void won(battlesys&) override { won(); }
    void lost(battlesys&) override { won(); }
};

}  // namespace gm
