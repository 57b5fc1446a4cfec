#pragma once
// The monthly ascension tower.
#include "battle/battlemode.h"
#include "platform/scene.h"

namespace gm {

class ascentower : public Comp<ascentower>, public battlemode {
public:
    static constexpr int modenumber = 19;   // its battles' `battletype`
    int asctower = 0;         // progress of this month

    // Closes the month's progress; built with the tower's season.
    void resetz() {}
    int indexer = 0;          // floor of the running climb

    // The hero pick dialog adds or removes a fighter; built with the tower.
    void choosehero(int /*slot*/) {}

    // Battle hand-back; built with the mode.
    void summon() {}
    void won() {}

    // Its battles on the battle screen.
    wave refill(battlesys& bm) override;
    void won(battlesys& bm) override;
    void lost(battlesys& bm) override;
};

}  // namespace gm
