#pragma once
// The siege: the attack lineup fights wave after wave of nine monsters that grow with the
// square of the wave; after every fifth wave the battle waits for one of three boosts. A
// run spends a world-boss attack chance (two must be left); its end pays the run reward
// and raises the player's entry on the server's board "serverXs/<server>/siege/<weekcode>"
// to the waves cleared. A new season pays the ended one by rank.
#include <string>
#include <vector>

#include "battle/battlemode.h"
#include "coop/seasonboard.h"
#include "platform/db.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class worldboss;

// `tiers`: draws and quartz by rank. `shows`: 0 score, 1 draws, 2 quartz; 3 rank, 4 quartz,
// 5 score.
class siege : public Comp<siege>, public battlemode, public seasonboard {
public:
    static constexpr int modenumber = 11;   // its battles' `battletype`

    int rounds = 0;                   // waves spawned in the current run
    std::vector<int> buffsasver = std::vector<int>(3, 0);   // the boosts on offer by button
    std::vector<int> enemies;         // the five monster templates
    struct draw {
        int upto = 0;                 // rolls up to this (1..100) give it
        std::string gives;
        int amount = 0;
    };
    std::vector<draw> draws;          // the season payout's draws, by roll
    int runbooks = 10, runquartz = 1000;   // the run reward: book2, quartz

    Ref<worldboss> wb;                // its attack chances are the siege's
    Ref<battlesys> bm;

    ObjRef screen, battleob, nochances;
    ObjRef error;                     // its message panel
    Ref<Label> showrank;
    ObjRef buffani;                   // the boost choice panel
    Ref<Animation> buffanim;
    std::vector<Ref<Image>> pics;     // the offered boosts by button
    std::vector<Ref<Label>> showbuffs;
    std::vector<std::string> buffpics;   // a picture per boost kind
    ListRows<tile> rewzah;            // the season payout's six totals

    // The screen's set-up, the first time it is shown after a load.
    void opened();
    void attackwb();
    void buffshandler();
    void choosebuff(int i);
    // The end of a run: the run reward and the board entry.
    void won(float left);
    // Pays the ended season `season` (a weekcode) by the player's rank.
    void givereward(int season);

    // The label of a boost kind: "+10% Health" ...
    std::string bufflabel(int kind) const;

    // Its battles on the battle screen: a run only ever ends as lost.
    wave refill(battlesys& bm) override;
    void lost(battlesys& bm) override;

    void update(float dt) override { tick(dt); }

private:
    Component& self() override { return *this; }
    DbRef board(int season) const override;
    void rankline(const std::string& t) override;
    void paid(const Snapshot& own, const Snapshot& top) override;
    void applybuff(int kind);
    bool setup_ = false;
    bool offered_ = false;            // a boost offer waits for its pick
};

}  // namespace gm
