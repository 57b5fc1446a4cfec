#pragma once
// Timed journeys fed by idle time.
#include <vector>

#include "platform/scene.h"

namespace gm {

class journey : public Comp<journey> {
public:
    int jtime = 0;            // idle units of the running journey
    int jtimeleft = 0;
    int joruneystarted = 0;   // 1 while a journey runs
    int daysmax = 0;
    int freejchance = 0;      // free journeys left today
    std::vector<int> jrews = std::vector<int>(20, 0);   // player keys jrews<i>
};

}  // namespace gm
