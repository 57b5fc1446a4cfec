#pragma once
// The daily guild war: the first member to open the war screen on a UTC day matches the
// guild against a guild of similar season score; members spend their daily war chance on
// the enemy's stored defence teams (battle mode 15). A won battle records the defender as
// defeated in the guild's day record and pays guild stones by the defender's row; a lost
// one pays a fixed sum. The screen also shows the attack list and the season board.
#include <string>
#include <vector>

#include "battle/battlemode.h"
#include "core/waitpanel.h"
#include "guilds/guildlinks.h"
#include "platform/db.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class guild;
class guildnhandler;
class guildranking;
class guildwar;
class lineup;
class power;

// A defender row.
class warobs : public Comp<warobs> {
public:
    int index = 0;
    std::string uidk, server, uid;
    Ref<Label> showname, defeater;
    ObjRef defeated, hero;
    Ref<gm::guildwar> war;
    void fight();
};

class guildwar : public Comp<guildwar>, public battlemode {
public:
    static constexpr int modenumber = 15;   // its battles' `battletype`
    static constexpr int kRows = 20;
    static constexpr int kBoard = 25;
    static constexpr float kGuard = 15;

    int warchance = 0;        // guild-war attacks left today
    int score = 0;
    int limit = 0;
    std::string enemyname;
    bool gotit = false;
    Snapshot temps;
    ListRows<Ref<warobs>> defenders;      // the 20 defender rows
    std::vector<Snapshot> datasnaps, battlesnaps;
    std::vector<bool> readsnaps;
    int saveduidk = 0;
    float counterzz = 0, counter = 0, counter2 = 0;
    Snapshot saved;

    struct listrow {
        ObjRef object;
        std::string uidk;
        Ref<Label> showname, showvalue;
        Ref<Image> pic, swords;
    };
    ListRows<listrow> warlist;

    Ref<Label> showname, showoppo, showwinperc, showownperc;
    Ref<Image> neededperc, currentperc;
    ObjRef vicob, battleob, attacksleftob, screen, listpanel, prebattle, rews;
    Ref<Label> rewscount;
    Ref<Image> rewsbg, rewsicon;
    // The pre-battle panel: own side, defender side and the two lineups' hero names.
    Ref<Label> ownname, ownpower, ownlevel, enemyshowname, enemypower, enemylevel;
    Ref<Image> ownpic, ownframe, enemypic, enemyframe;
    std::vector<Ref<Label>> stands;          // 18: own positions 0..8, then the defender's
    std::vector<ObjRef> models;              // the hero models standing on them
    waitpanel ban;
    ObjRef error, mainerror;
    std::string emptypic;
    guildlinks links;
    Ref<gm::guild> guild;
    Ref<guildnhandler> ghandler;
    Ref<guildranking> ranking;
    Ref<battlesys> bm;
    Ref<gm::lineup> lineup;
    Ref<gm::power> power;

    // The war screen's first showing after a load; later showings run the daily check.
    void opened();
    void checker();
    void matchmaking();
    void getneemyguilddata();
    void battle(const std::string& uid, const std::string& server, int index);
    void showui();
    void fight();
    void win();
    void lose();
    void attacklist();
    void rankingz();

    // The win percentage of `a` own members against `b` enemy defenders.
    static int winpercent(int a, int b);
    std::string gname() const;

    // Its battles on the battle screen.
    void won(battlesys&) override { win(); }
    void lost(battlesys&) override { lose(); }

    void update(float dt) override;

private:
    void pick(std::vector<std::string> candidates);
    void store(const std::string& enemy, int b);
    void showday(const Snapshot& day);
    void markrows();
    // Stand `at` shows hero kind `kind` by name and its model for `form`.
    void stand(size_t at, long long kind, long long form);
    bool victoryshown() const { return vicob && vicob->activeSelf(); }
    int today() const;
    bool opened_ = false;
    int polls_ = 0;
};

}  // namespace gm
