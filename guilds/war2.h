#pragma once
// Guild-war results and season rewards.
#include "platform/scene.h"

namespace gm {

class war2 : public Comp<war2> {
public:
    // Settles the guild war of `day` (a day code); built with the guild war.
    void giverew(int /*day*/) {}
    // Pays the season of `month` (a month code); built with the guild war.
    void seasonrewards(int /*month*/) {}
};

}  // namespace gm
