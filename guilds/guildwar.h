#pragma once
#include "platform/scene.h"

namespace gm {

class guildwar : public Comp<guildwar> {
public:
    int warchance = 0;        // guild-war attacks left today

    // Battle hand-back; built with the mode.
    void win() {}
    void lose() {}
};

}  // namespace gm
