#pragma once
// Idle rewards: the UTC stamp of the last accrual and the uncollected stocks.
#include <vector>

#include "platform/scene.h"

namespace gm {

class idlestuff : public Comp<idlestuff> {
public:
    // Whole numbers; player keys of the same names.
    float yearenergy = 0, monthenergy = 0, dayenergy = 0, hourenergy = 0, minuteenergy = 0;
    std::vector<int> idles = std::vector<int>(17, 0);   // player keys idles<i>

    // The idle accrual from the stamp to now; built with the idle rewards.
    void Upd() {}
};

}  // namespace gm
