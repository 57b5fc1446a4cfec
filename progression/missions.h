#pragma once
// Daily and weekly missions. Game actions mark a daily mission done or count a weekly one
// down through dailyhook/weeklyhook; the panel claims them for rewards and battle-pass
// tokens. Weekly missions belong to a season numbered by weekcode, compared once a load.
#include <string>
#include <vector>

#include "core/notices.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlepass;
class database;
class inventory;
class smallhero;
class tower;
class worldboss;
class siege;
class ygettconstant;

class missions : public Comp<missions> {
public:
    int currentseason = 0;                                // player key "missionsseason"
    std::vector<int> states = std::vector<int>(9, 0);     // player keys mission0..mission8
    std::vector<int> weekly = std::vector<int>(9, 0);     // player keys weekly0..weekly8

    // One daily mission's reward: a wallet counter by its record key, and tokens.
    struct dailyreward {
        std::string key;
        int amount = 0;
        int tokens = 0;
    };
    std::vector<dailyreward> rewards;     // by daily mission, from missions.json
    std::vector<int> targets;             // weekly starting counts, from missions.json
    int weeklytokens = 0;                 // tokens of every weekly claim
    int tokencap = 0;                     // bptokens above this turn into diamonds
    int diamondspertoken = 0;

    Ref<database> data;
    Hearing heard;                         // its notice-board subscriptions
    Ref<inventory> inv;
    Ref<battlepass> bp;
    Ref<gm::tower> tower;
    Ref<gm::worldboss> worldboss;
    Ref<gm::siege> siege;          // paid for the ended season right after the world boss
    Ref<ygettconstant> yget;
    ObjRef parent, parent2;               // containers of the daily and the weekly rows
    // The rows, made when their list is first shown or looked into. Drawn from the load's
    // goes() on; a row made later takes what the last draw wrote (drawmade).
    ListRows<Ref<smallhero>> sm, sm2;
    std::string cliam, cliamed;           // daily row backgrounds: open, claimed
    std::string cliam2, cliamed2;         // weekly row backgrounds
    ObjRef notf, notf1;                   // daily red dots
    ObjRef notf2, notf3;                  // weekly red dots
    Ref<AudioSource> claimaud;

    // The season of a UTC date: YYMMWW with WW 07, 14, 21 or 28 by the day's week.
    static int weekcode(int year, int month, int day);

    // The hooks game actions run: mark daily mission i done, count weekly mission i down.
    void dailyhook(int i);
    void weeklyhook(int i);

    void goes();          // load step: rows, redraw, season change
    void go();            // derived states and redraw
    void resetweekly();   // counters of a new season
    void showpro();       // weekly row texts
    void checker();       // token cap and save
    void checknotfi();    // daily red dots
    void checknotfi2();   // weekly red dots
    // The rows' builder, once they are made: the last draw of go() and showpro() on them.
    void drawmade();

    // Claim buttons: claim1 is daily 0, claim3..claim10 are dailies 1..8.
    void claim1() { claimdaily(0); }
    void claim3() { claimdaily(1); }
    void claim4() { claimdaily(2); }
    void claim5() { claimdaily(3); }
    void claim6() { claimdaily(4); }
    void claim7() { claimdaily(5); }
    void claim8() { claimdaily(6); }
    void claim9() { claimdaily(7); }
    void claim10() { claimdaily(8); }
    void claimweekly1() { claimweek(0); }
    void claimweekly2() { claimweek(1); }
    void claimweekly3() { claimweek(2); }
    void claimweekly4() { claimweek(3); }
    void claimweekly5() { claimweek(4); }
    void claimweekly6() { claimweek(5); }
    void claimweekly7() { claimweek(6); }
    void claimweekly8() { claimweek(7); }
    void claimweekly9() { claimweek(8); }

private:
    void claimdaily(int i);
    void claimweek(int i);
    void save(const std::string& key, int value);
    // What the last draw wrote on a row; empty fields were not drawn.
    struct rowlook {
        bool drawn = false;
        bool button = false, mark = false;
        std::string bg;
        bool texted = false;
        std::string text;
    };
    void look(std::vector<rowlook>& looks, const ListRows<Ref<smallhero>>& rows, size_t i, bool button, bool mark,
              const std::string& bg);
    bool collected_ = false;              // goes() ran: the rows are drawn from then on
    std::vector<rowlook> looks_, looks2_;   // by daily and weekly row
};

}  // namespace gm
