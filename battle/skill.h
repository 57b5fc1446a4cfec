#pragma once
// A unit's void artifact bonus and its ultimate.
#include "platform/scene.h"

namespace gm {

class hero;

class skill : public Comp<skill> {
public:
    Ref<gm::hero> hero;

    // Multiplies the stat named by the carried artifact once, at set-up.
    void voidzactivate();
    // The ultimate of the script the unit's display name selects.
    void activeskill();
};

}  // namespace gm
