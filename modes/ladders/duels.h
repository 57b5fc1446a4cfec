#pragma once
// Duels: 499 stages of mode 10 in which the heroes of the attack lineup fight one at a time.
// A stage is a series of duels; the player picks the lineup hero that goes in, which stays
// from duel to duel losing 3% of its stats at each new one; when it falls the player picks
// another. A won stage pays quartz and lava by tier.
#include <string>
#include <vector>

#include "battle/battlemode.h"
#include "modes/ladders/ladderparts.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class database;
class heroinv;
class inventory;
class lineup;
class raidsmsm;
class ygettconstant;

class duels : public Comp<duels>, public battlemode {
public:
    static constexpr int modenumber = 10;   // its battles' `battletype`
    static constexpr int kCleared = 500;

    int duelsstage = 0;                     // the stage to fight next; 500 when cleared
    std::vector<int> lnz = std::vector<int>(9, 0);   // lineup positions used up this battle
    int index = 0, maxstage = 0;            // duels brought in so far, and the stage's count
    bool first = true;                      // until the first pick of the battle

    Ref<Label> showstage, showrew1, showrew2;
    ObjRef battleob, cleared;
    std::vector<ObjRef> stand, temps;       // the panel's three stands and their models
    ListRows<Ref<raidsmsm>> sm;             // pick rows by lineup position, made with the pick panel
    ListRows<ObjRef> used;                  // each row's used marker
    ObjRef showz;                           // the pick panel
    Ref<Animation> aniz;
    Ref<AudioSource> n, sumaud;
    ladder::strip rew1, rew2;
    ObjRef arenaban;                        // the arena's input blocker
    ObjRef error;                           // its message panel

    Ref<database> data;
    Ref<inventory> inv;
    Ref<battlesys> bm;
    Ref<gm::lineup> lineup;
    Ref<gm::heroinv> heroinv;
    Ref<ygettconstant> yget;

    // The tier of stage s (1..8) and its pay.
    struct tier {
        int quartz, lava;
    };
    static tier tierof(int s);
    // The number of duels of stage s.
    static int countof(int s);

    void open();
    void updt();
    void battle();
    void checker();
    void choose(int position);
    int getcount() const;
    void summoner();
    void won();

    // Its battles on the battle screen.
    wave refill(battlesys& bm) override;
    // A fallen fighter hands over to the next pick while lineup heroes are left.
    bool handover(battlesys& bm) override;
    void won(battlesys&) override { won(); }
    // A lost or left battle takes its pick panel with it.
    void lost(battlesys&) override;
    void quit(battlesys&) override;

private:
    bool created_ = false;
    void penalty();
};

}  // namespace gm
