#pragma once
#include "platform/scene.h"

namespace gm {

class guildwar : public Comp<guildwar> {
public:
    int warchance = 0;        // guild-war attacks left today
};

}  // namespace gm
