#pragma once
// World-raid rooms.
#include "platform/scene.h"

namespace gm {

class worldbattle : public Comp<worldbattle> {
public:
    float chances = 0;        // whole number; player key "raid": entries left today
    int phasez = 0;           // boss phase of the running raid

    // Battle hand-back; built with the mode.
    void sumboss() {}
    void won(bool /*bossfell*/) {}
};

}  // namespace gm
