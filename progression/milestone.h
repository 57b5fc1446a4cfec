#pragma once
// The milestone track: 13 steps in two phases of ten cycles each. The checks run as the
// modes' wins and runs are heard on the notice board; a met step is claimed for a reward that grows with the
// cycle, and claiming every step of a cycle opens its completion step, which starts the
// next cycle.
#include <optional>
#include <string>
#include <vector>

#include "core/notices.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class ascentower;
class data1;
class database;
class duels;
class idlebattle;
class inventory;
class tower;
class trial;
class xbattle;

class milestone : public Comp<milestone> {
public:
    static constexpr int kSteps = 13;
    static constexpr int kCycles = 10;

    int mileindex = 0;                                    // player key "mileindex"
    std::vector<int> milescl = std::vector<int>(13, 0);   // player keys milescl0..milescl12

    // Requirements by cycle, built by stater().
    std::vector<int> reqidle, reqtower, reqduels, reqmmines;
    std::vector<int> reqdung, reqtrials, reqduels2, reqraid, reqdarkrift, reqxbattle, reqascensiontower;

    // Scene data from milestone.json.
    struct reqformula {
        int per = 0, plus = 0;    // entry k is per * (k + 1) + plus
    };
    struct rewardpart {
        std::string key;          // wallet counter
        int per = 0, plus = 0;    // amount per * r + plus for cycle r
    };
    std::vector<reqformula> formulas;                 // in the order of the eleven tables above
    std::vector<std::vector<rewardpart>> rewards;     // by step
    std::vector<std::string> english, turkish;        // milestone texts 0..7
    std::vector<std::string> phase2rows;              // rows 5..11 followed by the requirement
    std::vector<std::string> phase2cleared;           // rows 5..11 outside phase 2

    Ref<idlebattle> idleb;
    Ref<gm::tower> tower;
    Ref<gm::duels> duels;
    Ref<gm::trial> trial;
    Ref<xbattle> xbat;
    Ref<ascentower> asct;
    Ref<inventory> inv;
    Ref<database> data;
    Ref<data1> local;
    Hearing heard;                          // its notice-board subscriptions
    // Labels of rows that may be made later (the second phase's, when first shown or looked
    // into): the last text written to each is what it shows once made.
    struct latetexts {
        std::vector<Ref<Label>> made;   // by the rows' builder only
        std::vector<std::optional<std::string>> text;
        void set(size_t i, const std::string& t);
        void take(size_t i, Label& l);
    };
    latetexts showporgress;                 // requirement text by step
    latetexts showrews;                     // reward amount by step
    latetexts titels;                       // the two phase titles
    latetexts claimtexts, claimedtexts;     // the claim controls' and marks' texts by step
    LateShows claim, claimed;               // by step
    ObjRef ob1, ob2;                        // phase panels
    ObjRef notf, notf2;                     // red dots

    void stater();        // load step
    void checker();       // derived steps, red dots, buttons
    void showui();        // requirement and reward texts
    std::string gettext(int x) const;

    void idlecheck();
    void towercheck();
    void duelcheck();
    void minercheck(int wave);
    void dungcheck(int dung);
    void trialcheck();
    void duelscheck();
    void raidcheck(int raid);
    void darkcheck(int rift);
    void xbattlecheck();
    void asctcheck();

    void claim1() { claimstep(0); }
    void claim2() { claimstep(1); }
    void claim3() { claimstep(2); }
    void claim4() { claimstep(3); }
    void claim5();
    void claim6() { claimstep(5); }
    void claim7() { claimstep(6); }
    void claim8() { claimstep(7); }
    void claim9() { claimstep(8); }
    void claim10() { claimstep(9); }
    void claim11() { claimstep(10); }
    void claim12() { claimstep(11); }
    void claim13();

private:
    bool phase1() const { return mileindex >= 0 && mileindex <= 9; }
    bool phase2() const { return mileindex >= 10 && mileindex <= 19; }
    int cycle() const { return phase2() || mileindex >= 20 ? mileindex - 9 : mileindex + 1; }
    static int at(const std::vector<int>& table, int k);
    void meet(int j, bool test);          // a check's common end
    bool retest(int j) const;             // steps 0..2 re-test at claim time
    void claimstep(int j);
    void pay(int j, int r);               // adds and saves the step's reward
    void save(const std::string& key, int value);
    void phase1checks();
    void phase2checks();
};

}  // namespace gm
