#pragma once
// The events panel: the hero-collection goals that pay event keys, the one-time super
// packs bought with diamonds, the 15-day super sign-in and the events-panel advertisement
// counter.
#include <string>
#include <vector>

#include "core/notices.h"
#include "events/goods.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class database;
class inventory;
class heroinv;
class herochoice;
class Purchaser;
class ygettconstant;

// A collection goal: met once the roster holds a hero of every kind of the set.
struct collectgoal {
    std::vector<int> kinds;
    int keys = 0;
};

struct superpack {
    int price = 0;          // diamonds
    goodslist goods;        // in the order added and saved; "vip" saved last
};

struct signinday {
    goodslist goods;
    int hero = -1;          // a hero kind given after the goods; -1 none
    int title = -1;         // a title unlocked after the goods; -1 none
};

class newevents : public Comp<newevents> {
public:
    static constexpr int kDays = 15;
    static constexpr int kNoDiamonds = 1072;   // texts
    static constexpr int kRosterFull = 1071;

    Ref<Label> showchances;   // events-panel advertisement: views left
    int roulads = 0;          // panel advertisements left today
    ObjRef notf;
    ObjRef watched;
    ObjRef watch;
    int supersignin = 0;      // super sign-in days claimed, 0..15
    std::vector<int> superpacks = std::vector<int>(7, 0);   // player keys superpacks<i>
    int superclaimedz = 0;    // today's super sign-in claimed
    ObjRef claimob, claimedob, notfi, notfi2;
    Ref<database> data;
    Hearing heard;                         // its notice-board subscriptions
    LateShows locked;                      // taken mark of each sign-in day
    Ref<inventory> inv;
    Ref<gm::heroinv> heroinv;
    Ref<herochoice> heroc;
    LateShows boughtsuperpack;
    LateShows bigpacks;                    // level groups of the pack page
    Ref<AudioSource> buyaud;
    ObjRef error;                          // the panel's message panel
    Ref<Purchaser> purch;
    std::vector<int> collect = std::vector<int>(14, 0);     // player keys collect<i>
    LateShows collectob, collectedob;
    ObjRef notf3, notf4, notf5, notf6;
    ObjRef collectedall;
    int keys = 0;                          // event keys held
    LateShows lockz;                       // level groups of the collection page
    Ref<Label> showkeys;
    Ref<ygettconstant> yget;

    // Scene data (events.json).
    std::vector<collectgoal> goals;        // goal g at g
    goodslist cleargoods;                  // the clear-all reward: keys, these, a title
    int clearkeys = 0, cleartitle = -1;
    std::vector<int> lockzlevels;          // lockz[k] shows from this level
    std::vector<superpack> packs;          // pack p at p
    std::vector<int> bigpacklevels;        // bigpacks[k] shows from this level
    std::vector<signinday> days;           // day index d at d

    // --- hero collection ---
    // Marks the goals the roster now meets; goals met or claimed are not tested again.
    void checkheroes();
    void claim_collect1() { claimgoal(0); }
    void claim_collect2() { claimgoal(1); }
    void claim_collect3() { claimgoal(2); }
    void claim_collect4() { claimgoal(3); }
    void claim_collect5() { claimgoal(4); }
    void claim_collect6() { claimgoal(5); }
    void claim_collect7() { claimgoal(6); }
    void claim_collect8() { claimgoal(7); }
    void claim_collect9() { claimgoal(8); }
    void claim_collect10() { claimgoal(9); }
    void claim_collect11() { claimgoal(10); }
    void claim_collect12() { claimgoal(11); }
    void claim_collect13() { claimgoal(12); }
    void claim_collect14() { claimgoal(13); }
    // The clear-all reward, once every goal is claimed; only a claim runs it.
    void checkclear();
    void updtcollz();
    void updtkeys();

    // --- super packs and super sign-in ---
    void buy1() { buy(0); }
    void buy2() { buy(1); }
    void buy3() { buy(2); }
    void buy4() { buy(3); }
    void buy5() { buy(4); }
    void buy6() { buy(5); }
    void buy7() { buy(6); }
    void claimf();
    void open();

    // --- the events-panel advertisement ---
    void updtad();

    // Level groups, bought marks and taken days, drawn once the record has loaded.
    void start() override;

    // A message in the panel's message panel.
    void message(const std::string& text);

private:
    void claimgoal(int g);
    void buy(int p);
    void showlevelgroups(LateShows& groups, const std::vector<int>& levels);
};

}  // namespace gm
