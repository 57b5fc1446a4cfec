#pragma once
#include "battle/battlemode.h"
#include "platform/scene.h"

namespace gm {

class training : public Comp<training>, public battlemode {
public:
    static constexpr int modenumber = 8;   // its battles' `battletype`
    int trainindex = 0;   // the training stage reached

    // Battle hand-back; built with the mode.
    void win() {}

    // Its battles on the battle screen.
    bool hires() const override { return true; }
    bool trialbonus() const override { return true; }
    bool bossstage() const override { return (trainindex + 1) % 5 == 0; }
    void won(battlesys&) override { win(); }
};

}  // namespace gm
