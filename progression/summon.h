#pragma once
// Summoning from books.
#include <vector>

#include "platform/scene.h"

namespace gm {

class summon : public Comp<summon> {
public:
    std::vector<int> saveds = std::vector<int>(4, 0);     // player keys saveds0..saveds3
    int totalsum = 0;                                     // heroes summoned so far
};

}  // namespace gm
