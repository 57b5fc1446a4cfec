#pragma once
#include "platform/scene.h"

namespace gm {

class tower : public Comp<tower> {
public:
    int stage = 0;   // the tower floor reached
};

}  // namespace gm
