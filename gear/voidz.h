#pragma once
// Void artifacts: the stock by kind.
#include <vector>

#include "platform/scene.h"

namespace gm {

class voidz : public Comp<voidz> {
public:
    std::vector<int> voidzowned = std::vector<int>(32, 0);  // player keys void/voidzowned<i>

    // Binds the stock labels after the load; built with the artifact screen.
    void dvfrvrs() {}
};

}  // namespace gm
