#pragma once
// Awakening, power titles and grade swap.
#include "platform/scene.h"

namespace gm {

class awakenstuff : public Comp<awakenstuff> {
public:
    // Grants the profile titles whose thresholds are passed; built with the titles.
    void checktitles() {}
};

}  // namespace gm
