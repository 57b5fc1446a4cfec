#pragma once
// The shared hero-pick dialog.
#include "platform/scene.h"

namespace gm {

class raidshow : public Comp<raidshow> {
public:
    // Opens the dialog with one tile per roster hero; built with the dialog.
    void opencharchoice() {}
};

}  // namespace gm
