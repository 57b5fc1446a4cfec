#pragma once
// Level, power and idle races.
#include "platform/scene.h"

namespace gm {

class zeventz : public Comp<zeventz> {
public:
    // Reads the race state and sets up the race panels; built with the races.
    void master() {}
    // Writes the power race entry; built with the races.
    void sendpowerdata() {}
};

}  // namespace gm
