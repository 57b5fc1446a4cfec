#pragma once
// The idle campaign screen: the player's stage and the battle screen its battles use.
#include "battle/battlemode.h"
#include "platform/scene.h"

namespace gm {

class battlesys;

class idlebattle : public Comp<idlebattle>, public battlemode {
public:
    static constexpr int modenumber = 0;   // its battles' `battletype`
    Ref<battlesys> bm;        // the battle screen of idle battles
    int stage = 1;            // player key "stage"
    ObjRef tuts, tuts1;       // tutorial hints of the idle screen

    // Battle hand-back; built with the mode.
    void won() {}

    // Its battles on the battle screen.
    bool hires() const override { return true; }
    bool trialbonus() const override { return true; }
    bool bossstage() const override { return stage % 50 == 0; }
    void won(battlesys&) override { won(); }
};

}  // namespace gm
