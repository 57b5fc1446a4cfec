#pragma once
#include "platform/scene.h"

namespace gm {

class darkrift : public Comp<darkrift> {
public:
    int riftchances = 0;      // dark-rift attempts left today

    // Battle hand-back; built with the mode.
    void won(int /*phase*/) {}
    void cancel() {}
};

}  // namespace gm
