#pragma once
#include "platform/scene.h"

namespace gm {

class guildboss : public Comp<guildboss> {
public:
    int gbosschance = 0;      // guild-boss attacks left today

    // Battle hand-back; built with the mode.
    void won(float /*health*/) {}
};

}  // namespace gm
