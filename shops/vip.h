#pragma once
// VIP packs.
#include "platform/scene.h"

namespace gm {

class vip : public Comp<vip> {
public:
    int vippacks = 0;         // VIP packs claimed
};

}  // namespace gm
