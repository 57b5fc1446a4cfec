#pragma once
#include "platform/scene.h"

namespace gm {

class guildboss : public Comp<guildboss> {
public:
    int gbosschance = 0;      // guild-boss attacks left today
};

}  // namespace gm
