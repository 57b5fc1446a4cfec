#pragma once
// The siege wave mode.
#include "platform/scene.h"

namespace gm {

class siege : public Comp<siege> {
public:
    int rounds = 0;           // wave counter of the running siege

    // The next wave (and, every fifth, the buff offer); built with the mode.
    void buffshandler() {}
};

}  // namespace gm
