#pragma once
// Referral codes.
#include <string>
#include <vector>

#include "platform/scene.h"

namespace gm {

class referral : public Comp<referral> {
public:
    std::string owncode;                                  // the player's own code
    std::string codesubbedto;                             // the code the player joined
    int codeindex = 0;
    std::vector<int> refrews = std::vector<int>(3, 0);    // player keys refrews0..refrews2
};

}  // namespace gm
