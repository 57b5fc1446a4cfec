#pragma once
#include "platform/scene.h"

namespace gm {

class duels : public Comp<duels> {
public:
    int duelsstage = 0;   // the duels stage reached
};

}  // namespace gm
