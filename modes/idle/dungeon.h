#pragma once
#include "platform/scene.h"

namespace gm {

class dungeon : public Comp<dungeon> {
public:
    int dungchances = 0;      // dungeon attempts left today
};

}  // namespace gm
