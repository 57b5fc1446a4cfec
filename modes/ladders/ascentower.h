#pragma once
// The monthly ascension tower: three picked heroes climb 50 floors in one battle of mode 19,
// each floor a wave of five enemies, with a strong ally on every tenth floor. Clearing a
// floor above the month's best pays that floor; the best is ranked per server and month.
#include <string>
#include <vector>

#include "battle/battlemode.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class database;
class hero;
class herochoice;
class heroinv;
class inventory;
class Purchaser;
class raidshow;
class ranking;
class time;
class ygettconstant;

class ascentower : public Comp<ascentower>, public battlemode {
public:
    static constexpr int modenumber = 19;   // its battles' `battletype`
    static constexpr int kFloors = 50;
    static constexpr float kGuard = 15;

    int asctower = 0;         // floors of this month's best run
    int indexer = 0;          // the floor being fought; 51 once floor 50 is cleared
    std::vector<int> choosenhero = std::vector<int>(3, -1);   // roster slots of places 1..3
    int savd = 0;             // the place the next pick fills
    float counter = 0;
    Snapshot saved;
    bool hassaved = false;
    DbRef reference;

    // A floor's five enemies: hero kinds, or entries of a monster list.
    struct floorrow {
        int list = -1;              // -1 hero kinds; else 0 boars, 1 stens, 2 tower, 3 trials
        std::vector<int> entries;
        int ally = -1;              // the ally's hero kind on tenth floors
    };
    std::vector<floorrow> floors;                  // entry n - 1
    std::vector<std::vector<Ref<hero>>> monsters;  // boars, stens, tower, trials
    // A floor's first-clear reward: counter and amount; floor 37 adds VIP points too.
    struct reward {
        int counter = -1, amount = 0, vip = 0;
    };
    std::vector<reward> rewards;                   // entry n - 1

    ListRows<ObjRef> sms;             // floor markers, 51, made with the tower
    ListRows<ObjRef> clearedob;       // cleared marks by floor - 1, made with the tower
    ObjRef tempob;                    // the player's figure
    Ref<ScrollView> sr;
    std::vector<Ref<Image>> heropics, bgs;
    std::vector<Ref<Label>> showlvls;
    std::vector<ObjRef> choose;       // a place's empty mark
    ObjRef pick;                      // the pick list
    Ref<Label> showtimeleft;
    ObjRef error, ban;

    Ref<inventory> inv;
    Ref<database> data;
    Ref<battlesys> bm;
    Ref<herochoice> heroc;
    Ref<Purchaser> purch;
    Ref<gm::heroinv> heroinv;
    Ref<gm::raidshow> raidshow;
    Ref<gm::ranking> ranking;
    Ref<gm::time> time;
    Ref<ygettconstant> yget;

    void settarget(int place);
    void openpick(int place);
    void choosehero(int slot);
    void open();
    void battle();
    void summon();
    void setnemeies();
    void won();
    void rankingz();
    void resetz();
    void updt();
    void update(float dt) override;

    // The time-left text and whether it is the red last-day form.
    static std::string timeleft(const UtcTime& now, const ygettconstant* yget, bool& lastday);

    // Its battles on the battle screen.
    wave refill(battlesys& bm) override;
    void won(battlesys& bm) override;
    void lost(battlesys& bm) override;

private:
    bool created_ = false;
    void drawplace(size_t place);
    const hero* enemytemplate(const floorrow& f, size_t c) const;
};

}  // namespace gm
