#pragma once
// The tower: 1,000 floors fought one after the other in battle mode 3, five guardians up to
// floor 800 and one boss above. A won floor pays upstar or transcend books by floor band
// (both on every 100th floor), account experience, moves the ladder up and writes the
// server's tower board; with auto on the next floor starts 1 s later.
#include <string>
#include <vector>

#include "battle/battlemode.h"
#include "modes/ladders/ladderparts.h"
#include "platform/db.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class database;
class hero;
class herochoice;
class inventory;
class ranking;
class ygettconstant;

class tower : public Comp<tower>, public battlemode {
public:
    static constexpr int modenumber = 3;   // its battles' `battletype`
    static constexpr int kTop = 1000;
    static constexpr float kGuard = 15;    // seconds a board read is drawn again

    int stage = 0;             // the floor to fight next; 1001 when all are cleared
    float counter = 0;         // board cool-down left
    Snapshot saved;            // the last board read
    bool hassaved = false;
    DbRef reference;

    std::vector<Ref<hero>> enemies;          // guardian templates 0..4
    ListRows<ObjRef> eneza, eneza2;          // the panel's figure rows
    Ref<Label> showstage;
    ObjRef battleob, cleared;
    Ref<Image> showrew, showrew2;
    Ref<Label> showrewtext, showrewtext2;
    ObjRef showrewob2;
    ladder::strip rews, rews2;
    ObjRef continueob, ban, error;

    Ref<inventory> inv;
    Ref<database> data;
    Ref<herochoice> heroc;
    Ref<battlesys> bm;
    Ref<gm::ranking> ranking;
    Ref<ygettconstant> yget;

    // The panel's first showing: a missing floor counts as 1.
    void open();
    void updt();
    void battle();
    void summonza();
    void won();
    void startnext();
    void rankingz();
    void update(float dt) override;

    // Books and experience of floor `f`.
    struct reward {
        int upstar = 0, upform = 0, exp = 0;
    };
    static reward rewardof(int f);
    static int formof(int f);

    // Its battles on the battle screen.
    bool hires() const override { return true; }
    bool trialbonus() const override { return true; }
    void won(battlesys&) override { won(); }

private:
    bool opened_ = false;
    DbRef board() const;
};

}  // namespace gm
