#pragma once
#include "battle/battlemode.h"
#include "platform/scene.h"

namespace gm {

class tower : public Comp<tower>, public battlemode {
public:
    static constexpr int modenumber = 3;   // its battles' `battletype`
    int stage = 0;   // the tower floor reached

    // Battle hand-back; built with the mode.
    void won() {}

    // Its battles on the battle screen.
    bool hires() const override { return true; }
    bool trialbonus() const override { return true; }
    void won(battlesys&) override { won(); }
};

}  // namespace gm
