#pragma once
// VIP packs.
#include "platform/scene.h"

namespace gm {

class vip : public Comp<vip> {
public:
    int vippacks = 0;         // VIP packs claimed

    // The notice dot of the next claimable VIP pack; built with the VIP screen.
    void notf() {}
};

}  // namespace gm
