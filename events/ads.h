#pragma once
// Rewarded advertisements for idle time.
#include "platform/scene.h"

namespace gm {

class ads : public Comp<ads> {
public:
    int adsch = 0;            // advertisements left today
};

}  // namespace gm
