#pragma once
// The 60 trials: battles of mode 9 against one to five slimes, fought in any order and each
// cleared for good. A clear pays summon books, and every cleared trial adds its bonus to
// one stat of the player's living heroes at the start of the battles of the idle campaign,
// dungeon, tower, mines, training, trial and X-battle. The progress is one character per
// trial, written whole after each clear.
#include <string>
#include <vector>

#include "core/notices.h"
#include "battle/battlemode.h"
#include "modes/ladders/ladderparts.h"
#include "platform/db.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class data;
class database;
class hero;
class inventory;

class trial : public Comp<trial>, public battlemode {
public:
    static constexpr int modenumber = 9;   // its battles' `battletype`
    static constexpr int kTrials = 60;

    std::string datavalues;                                 // one character per trial
    std::vector<int> translator = std::vector<int>(kTrials, 0);
    int temp = 0;                                           // the trial being fought

    // Per row: the battle control and the cleared mark.
    struct row {
        ObjRef heroob, cancelo;
    };
    ListRows<row> sm;
    std::vector<Ref<hero>> enemies;    // slime templates 0..4
    ladder::strip rewob;
    DbRef reference;
    Ref<gm::data> server;

    Ref<inventory> inv;
    Ref<database> data;
    Hearing heard;                         // its notice-board subscriptions
    Ref<battlesys> bm;
    ObjRef error;                          // its message panel

    // Reads the stored text into the flags: a "1" clears its trial, anything else does not.
    void transaltorf();
    void refresh();
    void battle(int index);
    void summoner(int tmpl, int form, int count);
    void win();
    // Adds the cleared trials' bonuses to the player's living units.
    void buffz();

    // The clear reward of trial t: counter, amount and frame.
    struct reward {
        int counter, amount, frame;
    };
    static reward rewardof(int t);
    static int bandvalue(int t);

    // Its battles on the battle screen.
    bool hires() const override { return true; }
    bool trialbonus() const override { return true; }
    void won(battlesys&) override { win(); }
};

}  // namespace gm
