#pragma once
// The level, power and idle-stage growth funds.
#include "platform/scene.h"

namespace gm {

class funds : public Comp<funds> {
public:
    int boughtlvl = 0, boughtpower = 0, boughtst = 0;       // premium rows bought
    int tierlvl = 0, tier2lvl = 0, tierpower = 0, tier2power = 0, tierst = 0, tier2st = 0;

    // The funds' red dots; built with the funds screen.
    void notfi() {}
};

}  // namespace gm
