#pragma once
#include "platform/scene.h"

namespace gm {

class duels : public Comp<duels> {
public:
    int duelsstage = 0;   // the duels stage reached
    int index = 0, maxstage = 0;   // stage of the running duel run and its limit

    // Battle hand-back; built with the mode.
    void summoner() {}
    // Lineup heroes already used in this run.
    int getcount() { return 0; }
    void checker() {}
    void won() {}
};

}  // namespace gm
