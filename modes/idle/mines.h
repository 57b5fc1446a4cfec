#pragma once
// The mines: a run is one battle of up to 50 waves, a boss on the boss waves and three
// golems on the others, all growing with the square of the wave; it pays ores and account
// experience by the wave reached, won or lost. Paid with a daily chance or 5 battle
// energy; it can repeat itself.
#include <string>
#include <vector>

#include "modes/idle/resourcemode.h"

namespace gm {

class hero;
class Purchaser;

class mines : public Comp<mines>, public singlerun {
public:
    static constexpr int modenumber = 7;   // its battles' `battletype`
    static constexpr int kCost = 5;        // battle energy of a run without a chance
    static constexpr int kWaves = 50;

    int minechances = 0;      // mine attempts left today
    int wave = 0;             // the next wave to spawn; n + 1 while wave n is fought

    Ref<hero> boss;                       // template of the boss ("Mines")
    std::vector<Ref<hero>> golems;        // the three golem templates, in spawn order
    std::vector<ObjRef> paro;             // wave effects: 0 shown at a spawn, 0 and 1 hidden 2 s later

    Ref<Purchaser> purch;

    void start() override { refresh(); }

    void open();
    void battlen();
    void battlee();
    void battle();
    void summon();
    void pidfvrs();
    void won();
    void next();
    void refresh();

    static std::string suffix(int vip);
    // Ores paid when the result finds the wave counter at n.
    static int ores(int n);
    static bool bosswave(int w);

    // Its battles on the battle screen.
    bool hires() const override { return true; }
    bool trialbonus() const override { return true; }
    battlemode::wave refill(battlesys& bm) override;
    void won(battlesys&) override { won(); }
    void lost(battlesys&) override { won(); }

private:
    hero* spawn(const hero& tmpl, int sorting);
};

}  // namespace gm
