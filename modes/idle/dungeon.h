#pragma once
#include "battle/battlemode.h"
#include "platform/scene.h"

namespace gm {

class dungeon : public Comp<dungeon>, public battlemode {
public:
    static constexpr int modenumber = 2;   // its battles' `battletype`
    int dungchances = 0;      // dungeon attempts left today
    int savedwave = 0;        // wave of the running dungeon battle, 1 at its start

    // Battle hand-back; built with the mode.
    void checkerwaveend() {}
    void won() {}
    void cancel() {}

    // Its battles on the battle screen.
    bool hires() const override { return true; }
    bool trialbonus() const override { return true; }
    bool laterwave() const override { return savedwave != 1; }
    wave refill(battlesys& bm) override;
    void won(battlesys&) override { won(); }
    void lost(battlesys&) override { won(); }
    void quit(battlesys&) override { cancel(); }
};

}  // namespace gm
