#pragma once
// The X-hero forge.
#include "platform/scene.h"

namespace gm {

class xhero : public Comp<xhero> {
public:
    int xbar = 0;             // forge progress
};

}  // namespace gm
