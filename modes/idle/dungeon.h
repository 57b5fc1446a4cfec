#pragma once
#include "platform/scene.h"

namespace gm {

class dungeon : public Comp<dungeon> {
public:
    int dungchances = 0;      // dungeon attempts left today
    int savedwave = 0;        // wave of the running dungeon battle, 1 at its start

    // Battle hand-back; built with the mode.
    void checkerwaveend() {}
    void won() {}
    void cancel() {}
};

}  // namespace gm
