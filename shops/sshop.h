#pragma once
#include <vector>

#include "platform/scene.h"

namespace gm {

class sshop : public Comp<sshop> {
public:
    std::vector<int> cshops = std::vector<int>(46, 0);      // player keys cshops<i>

    // Redraws the S-shop page; built with the S-shop.
    void open() {}
};

}  // namespace gm
