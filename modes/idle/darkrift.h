#pragma once
// The dark rift: a run is one battle against the phased boss "Dark Rift", paid with the
// day's chance or 20 battle energy; it pays awaken books and account experience by the
// phase reached, won or lost. Its repeat always pays with energy.
#include <string>

#include "modes/idle/resourcemode.h"

namespace gm {

class hero;

class darkrift : public Comp<darkrift>, public singlerun {
public:
    static constexpr int modenumber = 20;  // its battles' `battletype`
    static constexpr int kCost = 20;       // battle energy of a run without the chance

    int riftchances = 0;      // dark-rift attempts left today

    Ref<hero> boss;           // the boss template

    void start() override { refresh(); }

    void open();
    void battlen();
    void battlee();
    void battle();
    void summon();
    // The result with the boss phase reached.
    void won(int phase);
    void next();
    void refresh();

    // Awaken books for the phase reached.
    static int books(int phase);

    // Its battles on the battle screen.
    // Paid by the boss phase reached, won or lost.
    void won(battlesys& bm) override;
    void lost(battlesys& bm) override { won(bm); }
};

}  // namespace gm
