#pragma once
#include "platform/scene.h"

namespace gm {

class tower : public Comp<tower> {
public:
    int stage = 0;   // the tower floor reached

    // Battle hand-back; built with the mode.
    void won() {}
};

}  // namespace gm
