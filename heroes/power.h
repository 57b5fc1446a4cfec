#pragma once
// The power of the player's attack lineup: four weighted stats per placed hero, summed in
// 32-bit floats. Form, runes, void artifacts, transcend skills and trial buffs stay out.
#include <span>

#include "battle/hero.h"
#include "platform/scene.h"

namespace gm {

class heroinv;

class power : public Comp<power> {
public:
    // Power of the heroes that `lineupindex` places from `roster`, with base stats from the
    // hero templates indexed by kind. Positions without a slot, empty slots and kinds
    // without a template add nothing.
    static float lineuppower(std::span<const int> lineupindex, const heroinv& roster,
                             std::span<const Ref<hero>> templates);

    float powerval = 0;       // the attack lineup's power

    // Recomputes and shows the power after a lineup or hero change; built with the lineups.
    void calcpower() {}
};

}  // namespace gm
