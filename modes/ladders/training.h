#pragma once
#include "platform/scene.h"

namespace gm {

class training : public Comp<training> {
public:
    int trainindex = 0;   // the training stage reached

    // Battle hand-back; built with the mode.
    void win() {}
};

}  // namespace gm
