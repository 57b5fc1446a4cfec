#pragma once
// The monthly ascension tower.
#include "platform/scene.h"

namespace gm {

class ascentower : public Comp<ascentower> {
public:
    int asctower = 0;         // progress of this month

    // Closes the month's progress; built with the tower's season.
    void resetz() {}
    int indexer = 0;          // floor of the running climb

    // Battle hand-back; built with the mode.
    void summon() {}
    void won() {}
};

}  // namespace gm
