#pragma once
// The transcend skills of the hero selected on the hero screen.
#include "platform/scene.h"

namespace gm {

class transskills : public Comp<transskills> {
public:
    // Redraws the panel for the selected slot; built with the transcend-skill panel.
    void open() {}
};

}  // namespace gm
