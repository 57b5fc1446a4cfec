#pragma once
#include "battle/battlemode.h"
#include "platform/scene.h"

namespace gm {

class xbattle : public Comp<xbattle>, public battlemode {
public:
    static constexpr int modenumber = 18;   // its battles' `battletype`
    int xbattlest = 0;   // the X-battle stage reached

    // Battle hand-back; built with the mode.
    void won() {}

    // Its battles on the battle screen.
    bool hires() const override { return true; }
    bool trialbonus() const override { return true; }
    void won(battlesys&) override { won(); }
};

}  // namespace gm
