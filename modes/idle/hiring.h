#pragma once
// Mercenary hiring.
#include "platform/scene.h"

namespace gm {

class hiring : public Comp<hiring> {
public:
    int hiringchance = 0;     // hires left today
    int choosenone = -1;      // today's mercenary, -1 for none

    // Sets up the hire panel from today's mercenary; built with the hire screen.
    void saver() {}
    // Releases the mercenary after a won battle; built with the hire screen.
    void endhire() {}
};

}  // namespace gm
