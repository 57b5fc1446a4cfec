#pragma once
// The monthly battle pass.
#include "platform/scene.h"

namespace gm {

class battlepass : public Comp<battlepass> {
public:
    int bptokens = 0;
    int tier = 0;             // player key "bptier": free tiers claimed
    int tier2 = 0;            // player key "bptier2": premium tiers claimed
    int boughtbp = 0;         // premium pass bought

    // Both built with the pass screen: red dot, and the monthly close.
    void notfi() {}
    void reset() {}
    // Redraws the pass screen; built with the pass screen.
    void open() {}
};

}  // namespace gm
