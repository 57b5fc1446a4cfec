#pragma once
// The healer and sea scripts: kinds that mend or weaken rather than strike hard.
#include "battle/scripts/unitscript.h"

namespace gm {

class skill;

// "Goddess of Heal": heals her weakest ally by its own maximum, then hits; her ultimate
// raises every ally's attack, defence and speed. Her ultimate's sound plays until `stops`.
class healgoddes : public unitscript<healgoddes>, public attackfx, public skillfx {
public:
    void attack();
    void uskill();
    void del();
    void finishskill();
    void stops();
};

// "Amphitrite": quickens with each attack; her ultimate guards and heals every ally.
class waterninja : public unitscript<waterninja>, public attackfx, public skillfx {
public:
    void attack();
    void uskill();
    void del();
    void finishskill();
};

// "King of The Sea": no normal attack of its own; its ultimate weakens every foe.
class kingofsea : public unitscript<kingofsea>, public skillfx {
public:
    Ref<gm::skill> skill;

    void uskill();
    void finishskill();
};

}  // namespace gm
