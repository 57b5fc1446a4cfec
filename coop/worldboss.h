#pragma once
// The weekly world boss: players of every server spend attack chances (one more a day, up
// to five) on one boss with their attack lineup; every attack pays a fixed reward and adds
// its damage to the player's entry on the season's board "worldboss/<weekcode>/<uid>".
// When the season changes the ended season pays by the rank reached.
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

// `tiers`: bdiamonds and quartz by rank. `shows`: 0 rank, 1-2 preview, 3-4 payout, 5 ended
// rank.
class worldboss : public Comp<worldboss>, public battlemode, public seasonboard {
public:
    static constexpr int modenumber = 16;   // its battles' `battletype`
    static constexpr float kBossHealth = 50000000;

    int attackchance = 0;     // attacks left
    int enemy = -1;           // the boss's template id

    Ref<battlesys> bm;

    ObjRef screen;
    ObjRef battleob, nochances;
    ObjRef error;                     // its message panel
    Ref<Label> showchances;
    ObjRef notf1, notf2;

    void updtwb();
    // The screen's set-up, the first time it is shown after a load.
    void opened();
    void getnewranking();
    void attackwb();
    void givereward(int season);
    void won(float left);

    // Its battles on the battle screen.
    bool hires() const override { return true; }
    // Scored by the boss's health left, won or lost.
    void won(battlesys& bm) override;
    void lost(battlesys& bm) override { won(bm); }

    void update(float dt) override { tick(dt); }

private:
    Component& self() override { return *this; }
    DbRef board(int season) const override;
    void rankline(const std::string& t) override { setlabel(0, t); }
    void paid(const Snapshot& own, const Snapshot& top) override;
    void addtoentry(int season, double damage);
    void retryentry();
    bool setup_ = false;
    // Damage of attacks not yet on the board, by season, tried again every 10 s.
    std::vector<std::pair<int, double>> unsent_;
};

}  // namespace gm
