#pragma once
#include <vector>

#include "platform/scene.h"

namespace gm {

class medalshop : public Comp<medalshop> {
public:
    std::vector<int> mshops = std::vector<int>(6, 0);       // player keys mshops<i>

    // Opens the medal shop at level 300 with the S shop bought out; built with the shop.
    void checkz() {}
};

}  // namespace gm
