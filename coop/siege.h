#pragma once
// The siege: the attack lineup fights wave after wave of nine monsters that grow with the
// square of the wave; after every fifth wave the battle waits for one of three boosts. A
// run spends a world-boss attack chance (two must be left); its end pays the run reward
// and raises the player's entry on the server's board "serverXs/<server>/siege/<weekcode>"
// to the waves cleared. A new season pays the ended one by rank.
#include <string>
#include <vector>

#include "battle/battlemode.h"
#include "coop/boardtiers.h"
#include "platform/db.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class data;
class database;
class herochoice;
class inventory;
class missions;
class ranking;
class worldboss;
class ygettconstant;

class siege : public Comp<siege>, public battlemode {
public:
    static constexpr int modenumber = 11;   // its battles' `battletype`
    static constexpr float kGuard = 15;

    int rounds = 0;                   // waves spawned in the current run
    std::vector<int> buffsasver = std::vector<int>(3, 0);   // the boosts on offer by button
    float counter = 0;                // board read guard
    Snapshot saved;                   // the last board read
    std::vector<int> enemies;         // the five monster templates
    tiertable tiers;                  // draws and quartz by rank
    struct draw {
        int upto = 0;                 // rolls up to this (1..100) give it
        std::string gives;
        int amount = 0;
    };
    std::vector<draw> draws;          // the season payout's draws, by roll
    int runbooks = 10, runquartz = 1000;   // the run reward: book2, quartz

    Ref<worldboss> wb;                // its attack chances are the siege's
    Ref<missions> mission;            // currentseason: the weekcode, the board's season
    Ref<battlesys> bm;
    Ref<inventory> inv;
    Ref<herochoice> heroc;
    Ref<database> data;
    Ref<gm::ranking> ranking;
    Ref<gm::data> server;             // session record: stringo[0] the user id
    Ref<ygettconstant> yget;

    ObjRef screen, battleob, nochances;
    Ref<Label> showrank;
    std::vector<Ref<Label>> shows;    // 0 score, 1 draws, 2 quartz; 3 rank, 4 quartz, 5 score
    ObjRef buffani;                   // the boost choice panel
    Ref<Animation> buffanim;
    std::vector<Ref<Image>> pics;     // the offered boosts by button
    std::vector<Ref<Label>> showbuffs;
    std::vector<std::string> buffpics;   // a picture per boost kind
    ObjRef ban;                       // the wait panel
    struct tile {
        Ref<Label> label;
        Ref<Image> bg, icon;
        ObjRef object;
    };
    std::vector<tile> rews;           // the run reward
    std::vector<tile> rewzah;         // the season payout's six totals
    ObjRef seasonpanel;
    Ref<Animation> seasonrew;

    // The screen's set-up, the first time it is shown after a load.
    void opened();
    void rankingz();
    void attackwb();
    void buffshandler();
    void choosebuff(int i);
    // The end of a run: the run reward and the board entry.
    void won(float left);
    // Pays the ended season `season` (a weekcode) by the player's rank.
    void givereward(int season);

    // The label of a boost kind: "+10% Health" ...
    std::string bufflabel(int kind) const;
    int season() const;

    // Its battles on the battle screen: a run only ever ends as lost.
    wave refill(battlesys& bm) override;
    void lost(battlesys& bm) override;

    void update(float dt) override;

private:
    std::string uid() const;
    std::string text(int n) const;
    DbRef board(int season) const;
    void setlabel(size_t i, const std::string& t);
    void applybuff(int kind);
    int raisewait();
    bool lowerwait(int request);
    bool setup_ = false;
    bool offered_ = false;            // a boost offer waits for its pick
    int request_ = 0;
    std::vector<int> live_;
};

}  // namespace gm
