#pragma once
// The sign-in calendar with its VIP login bonus.
#include "platform/scene.h"

namespace gm {

class signin : public Comp<signin> {
public:
    int claimedz = 0;         // player key "signinclaimed"
    int claimedzvip = 0;      // player key "claimedzvip"
    int index = 0;            // player key "signin": calendar day reached

    // Both built with the calendar screen: claim controls, and the VIP bonus part.
    void openzz() {}
    void open() {}
};

}  // namespace gm
