#pragma once
// The milestone track.
#include <vector>

#include "platform/scene.h"

namespace gm {

class milestone : public Comp<milestone> {
public:
    int mileindex = 0;                                    // player key "mileindex"
    std::vector<int> milescl = std::vector<int>(13, 0);   // player keys milescl0..milescl12

    // Builds the track from the loaded values; built with the milestone screen.
    void stater() {}
};

}  // namespace gm
