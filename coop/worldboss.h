#pragma once
// The weekly world boss: players of every server spend attack chances (one more a day, up
// to five) on one boss with their attack lineup; every attack pays a fixed reward and adds
// its damage to the player's entry on the season's board "worldboss/<weekcode>/<uid>".
// When the season changes the ended season pays by the rank reached.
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
class ygettconstant;

class worldboss : public Comp<worldboss>, public battlemode {
public:
    static constexpr int modenumber = 16;   // its battles' `battletype`
    static constexpr float kBossHealth = 50000000;
    static constexpr float kGuard = 15;      // seconds a board read is kept
    static constexpr double kRetry = 10;     // seconds between tries of a failed request

    int attackchance = 0;     // attacks left
    float counter = 0;        // while above 0 the board shows `saved` and the preview waits
    Snapshot saved;           // the last board read
    int enemy = -1;           // the boss's template id
    tiertable tiers;          // bdiamonds and quartz by rank

    Ref<missions> mission;    // currentseason: the weekcode of the board
    Ref<battlesys> bm;
    Ref<inventory> inv;
    Ref<herochoice> heroc;
    Ref<database> data;
    Ref<gm::ranking> ranking;
    Ref<gm::data> server;     // session record: stringo[0] the user id
    Ref<ygettconstant> yget;

    ObjRef screen;
    ObjRef battleob, nochances;
    Ref<Label> showchances;
    ObjRef notf1, notf2;
    ObjRef ban;                              // the wait panel
    struct tile {
        Ref<Label> label;
        Ref<Image> bg, icon;
        ObjRef object;
    };
    std::vector<tile> rews;                  // the reward of the last attack
    std::vector<Ref<Label>> shows;           // 0 rank, 1-2 preview, 3-4 payout, 5 ended rank
    ObjRef seasonpanel;                      // the season payout panel
    Ref<Animation> seasonrew;

    void updtwb();
    // The screen's set-up, the first time it is shown after a load.
    void opened();
    void getnewranking();
    void rankingz();
    void attackwb();
    void givereward(int season);
    void won(float left);

    // Its battles on the battle screen.
    bool hires() const override { return true; }
    // Scored by the boss's health left, won or lost.
    void won(battlesys& bm) override;
    void lost(battlesys& bm) override { won(bm); }

    void update(float dt) override;

    // "x" and the amount.
    static std::string amount(int n) { return "x" + std::to_string(n); }

private:
    std::string uid() const;
    std::string text(int n) const;
    DbRef board(int season) const;
    void setlabel(size_t i, const std::string& t);
    void addtoentry(int season, double damage);
    void payout(int season);
    int raisewait();
    bool lowerwait(int request);
    void retryentry();
    bool setup_ = false;
    int request_ = 0;
    std::vector<int> live_;                  // requests holding the wait panel up
    // Damage of attacks not yet on the board, by season, tried again every 10 s.
    std::vector<std::pair<int, double>> unsent_;
};

}  // namespace gm
