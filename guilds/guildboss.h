#pragma once
// The guild boss on Fridays and Saturdays (UTC): two tries a day of battle mode 14 against
// one boss of 100,000,000 health; each counted try adds its damage to the guild's period
// total and pays 300 guild stones; the guild counts at most 40 tries by the end of Friday
// and 80 in the period. An ended period pays each member who made a counted try by the
// guild's place on the period's board.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/battlemode.h"
#include "core/waitpanel.h"
#include "guilds/guildlinks.h"
#include "platform/db.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class guild;
class guildnhandler;
class guildranking;

class guildboss : public Comp<guildboss>, public battlemode {
public:
    static constexpr int modenumber = 14;   // its battles' `battletype`
    static constexpr float kHealth = 100000000;
    static constexpr int kStones = 300;
    static constexpr int kBoard = 25;
    static constexpr float kGuard = 15;
    static constexpr int kRows = 20;

    int gbosschance = 0;      // guild-boss attacks left today
    float counter = 0, counter2 = 0;
    Snapshot saved;
    std::vector<int> enemies;                // the boss template of each day band
    std::vector<ObjRef> gbossob;             // the boss picture of each day band
    struct attackrow {
        ObjRef object;
        std::vector<Ref<Image>> swords;      // four
        Ref<Label> showname;
        Ref<Image> pic;
    };
    ListRows<attackrow> attackl;
    std::vector<Ref<Label>> shows;           // 0 total; 1 amount, 2 total, 3 rank of the period reward
    Ref<Label> showchances;
    ObjRef battleob, nochances, attackpanel, rewardpanel, rewards;
    Ref<Label> rewardcount;                  // the result's reward strip
    Ref<Image> rewardbg, rewardicon;
    Ref<Animation> rewardani;
    waitpanel ban;
    ObjRef error;
    guildlinks links;
    Ref<guildranking> ranking;
    Ref<guildnhandler> ghandler;
    Ref<gm::guild> guild;
    Ref<battlesys> bm;
    std::string emptypic;

    // The screen's set-up, the first time it shows after a load.
    void opened();
    void battle();
    void won(float left);
    void showattackmenu();
    void rankingz();
    void giverew(const std::string& period);
    // The guild's cap of counted tries today: 40 on a Friday, 80 on a Saturday, none else.
    int cap() const;

    // Its battles on the battle screen.
    // Scored by the boss's health left, won or lost.
    void won(battlesys& bm) override;
    void lost(battlesys& bm) override { won(bm); }

    void update(float dt) override;

private:
    std::string gname() const;
    DbRef period() const;
    void capmessage();
    void tries();
    bool opened_ = false;
};

}  // namespace gm
