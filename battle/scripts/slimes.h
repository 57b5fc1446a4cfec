#pragma once
// The Dark Egg and Slime Queen scripts: the entry points the engine calls by display name.
#include "battle/scripts/unitscript.h"

namespace gm {

class skill;

class darkegg : public unitscript<darkegg>, public attackfx, public skillfx {
public:
    void attack();
    void uskill();
    void del();
    void finishskill();
};

class slimequeen : public unitscript<slimequeen>, public attackfx, public skillfx {
public:
    Ref<gm::skill> skill;   // held, never read by her steps

    void attack();
    void uskill();
    void del();
    void finishskill();
};

}  // namespace gm
