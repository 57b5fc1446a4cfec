#pragma once
#include "platform/scene.h"

namespace gm {

class mines : public Comp<mines> {
public:
    int minechances = 0;      // mine attempts left today
    int wave = 0;             // wave of the running mines battle

    // Battle hand-back; built with the mode.
    void summon() {}
    void won() {}
    void cancel() {}
};

}  // namespace gm
