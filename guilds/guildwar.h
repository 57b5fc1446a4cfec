#pragma once
#include "battle/battlemode.h"
#include "platform/scene.h"

namespace gm {

class guildwar : public Comp<guildwar>, public battlemode {
public:
    static constexpr int modenumber = 15;   // its battles' `battletype`
    int warchance = 0;        // guild-war attacks left today

    // Battle hand-back; built with the mode.
    void win() {}
    void lose() {}

    // Its battles on the battle screen.
    void won(battlesys&) override { win(); }
    void lost(battlesys&) override { lose(); }
};

}  // namespace gm
