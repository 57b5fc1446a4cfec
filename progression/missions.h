#pragma once
// Daily and weekly missions.
#include <vector>

#include "platform/scene.h"

namespace gm {

class missions : public Comp<missions> {
public:
    int currentseason = 0;                                // player key "missionsseason"
    std::vector<int> states = std::vector<int>(9, 0);     // player keys mission0..mission8
    std::vector<int> weekly = std::vector<int>(9, 0);     // player keys weekly0..weekly8

    // Built with the mission panels: panel set-up with the weekly season, red dots.
    void goes() {}
    void checknotfi() {}
    void checknotfi2() {}
};

}  // namespace gm
