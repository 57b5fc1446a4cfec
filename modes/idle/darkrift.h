#pragma once
#include "battle/battlemode.h"
#include "platform/scene.h"

namespace gm {

class darkrift : public Comp<darkrift>, public battlemode {
public:
    static constexpr int modenumber = 20;   // its battles' `battletype`
    int riftchances = 0;      // dark-rift attempts left today

    // Battle hand-back; built with the mode.
    void won(int /*phase*/) {}
    void cancel() {}

    // Its battles on the battle screen.
    // Paid by the boss phase reached, won or lost.
    void won(battlesys& bm) override;
    void lost(battlesys& bm) override { won(bm); }
    void quit(battlesys&) override { cancel(); }
};

}  // namespace gm
