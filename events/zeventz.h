#pragma once
// Level, power and idle races.
#include "platform/scene.h"

namespace gm {

class zeventz : public Comp<zeventz> {
public:
    // Reads the race state and sets up the race panels; built with the races.
    void master() {}
    // The player's entries on the level and power race boards; built with the races.
    void sendleveldata() {}
    void sendpowerdata() {}
    // The player's entry on the idle race board; built with the races.
    void sendidledata() {}
};

}  // namespace gm
