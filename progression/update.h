#pragma once
// The post-update calendar.
#include "platform/scene.h"

namespace gm {

class update : public Comp<update> {
public:
    int claimedz = 0;         // player key "updatecl": today's reward claimed
    int index = 0;            // player key "updatesign": calendar day reached

    // Sets the calendar's claim controls; built with the calendar screen.
    void open() {}
};

}  // namespace gm
