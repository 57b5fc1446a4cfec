#pragma once
// World-raid rooms.
#include "battle/battlemode.h"
#include "platform/scene.h"

namespace gm {

class worldbattle : public Comp<worldbattle>, public battlemode {
public:
    static constexpr int modenumber = 6;   // its battles' `battletype`
    float chances = 0;        // whole number; player key "raid": entries left today
    int phasez = 0;           // boss phase of the running raid

    // Battle hand-back; built with the mode.
    void sumboss() {}
    void won(bool /*bossfell*/) {}

    // Its battles on the battle screen.
    wave refill(battlesys& bm) override;
    void won(battlesys& bm) override;
    void lost(battlesys& bm) override { won(bm); }
};

}  // namespace gm
