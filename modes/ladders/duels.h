#pragma once
#include "battle/battlemode.h"
#include "platform/scene.h"

namespace gm {

class duels : public Comp<duels>, public battlemode {
public:
    static constexpr int modenumber = 10;   // its battles' `battletype`
    int duelsstage = 0;   // the duels stage reached
    int index = 0, maxstage = 0;   // stage of the running duel run and its limit

    // The hero pick dialog's fighter for the next duel; built with the duels.
    void choose(int /*slot*/) {}

    // Battle hand-back; built with the mode.
    void summoner() {}
    // Lineup heroes already used in this run.
    int getcount() { return 0; }
    void checker() {}
    void won() {}

    // Its battles on the battle screen.
    wave refill(battlesys& bm) override;
    // A fallen fighter hands over to the next pick while lineup heroes are left.
    bool handover(battlesys& bm) override;
    void won(battlesys&) override { won(); }
};

}  // namespace gm
