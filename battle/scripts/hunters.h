#pragma once
// The Artemis, Hermes and Hephaistos scripts: the entry points the engine calls by display name
// and the steps they schedule by name on themselves.
#include "battle/scripts/unitscript.h"

namespace gm {

class artemis : public unitscript<artemis>, public attackfx, public skillfx {
public:
    void attack();
    void del();
    void uskill();
    void effectzo();
    void finishskill();
};

// No normal attack of her own: her turns only feed her skill bar.
class kartemis : public unitscript<kartemis>, public skillfx {
public:
    void uskill();
    void effectzo();
    void finishskill();
};

class hermes : public unitscript<hermes>, public attackfx, public skillfx {
public:
    Ref<gm::hero> target;   // the last living foe, as last chosen

    void attack();
    void del();
    void uskill();
    void finishskill();
};

class hephaistos : public unitscript<hephaistos>, public skillfx {
public:
    Ref<AudioSource> aud;

    void attack();
    void del();
    void uskill();
    void finishskill();
};

}  // namespace gm
