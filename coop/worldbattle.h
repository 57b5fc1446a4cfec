#pragma once
// World-raid rooms.
#include "platform/scene.h"

namespace gm {

class worldbattle : public Comp<worldbattle> {
public:
    float chances = 0;        // whole number; player key "raid": entries left today
};

}  // namespace gm
