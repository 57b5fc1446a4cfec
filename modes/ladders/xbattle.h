#pragma once
#include "platform/scene.h"

namespace gm {

class xbattle : public Comp<xbattle> {
public:
    int xbattlest = 0;   // the X-battle stage reached

    // Battle hand-back; built with the mode.
    void won() {}
};

}  // namespace gm
