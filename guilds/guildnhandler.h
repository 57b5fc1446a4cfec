#pragma once
// The player's guild screens.
#include "platform/scene.h"

namespace gm {

class guildnhandler : public Comp<guildnhandler> {
public:
    // Day, month and year parts of a stored guild date.
    int guilddaily = 0, guildmonthly = 0, guildyearly = 0;
};

}  // namespace gm
