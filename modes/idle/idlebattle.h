#pragma once
// The idle campaign screen: the player's stage and the battle screen its battles use.
#include "platform/scene.h"

namespace gm {

class battlesys;

class idlebattle : public Comp<idlebattle> {
public:
    Ref<battlesys> bm;        // the battle screen of idle battles
    int stage = 1;            // player key "stage"
    ObjRef tuts, tuts1;       // tutorial hints of the idle screen

    // Battle hand-back; built with the mode.
    void won() {}
};

}  // namespace gm
