#pragma once
#include "battle/battlemode.h"
#include "platform/scene.h"

namespace gm {

class mines : public Comp<mines>, public battlemode {
public:
    static constexpr int modenumber = 7;   // its battles' `battletype`
    int minechances = 0;      // mine attempts left today
    int wave = 0;             // wave of the running mines battle

    // Battle hand-back; built with the mode.
    void summon() {}
    void won() {}
    void cancel() {}

    // Its battles on the battle screen.
    bool hires() const override { return true; }
    bool trialbonus() const override { return true; }
    battlemode::wave refill(battlesys& bm) override;
    void won(battlesys&) override { won(); }
    void lost(battlesys&) override { won(); }
    void quit(battlesys&) override { cancel(); }
};

}  // namespace gm
