#pragma once
// The hero screen. Holds the progression rules every team builder shares: the level cap
// at an account level, the cost tier of a kind, the rank of a level and the stat formula,
// and the refund of a hero that reset and break pay.
#include <set>
#include <string>
#include <vector>

#include "heroes/herorefund.h"
#include "platform/db.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class database;
class heroinv;
class inventory;
class lineup;
class power;
class voidz;
class ygettconstant;

class mainhero : public Comp<mainhero> {
public:
    // Highest hero level allowed at account level `level` (compared as a float);
    // 0 above 300.
    static int getmax(float level);
    // Progression cost multiplier of a hero kind.
    static int getcosttier(int index);
    // Rank of a hero level: 1 + (lvl - 1) div 50, and 1 for levels of 0 or below.
    static int calcrank(int lvl);

    // How a hundredth of the base stat is taken: the player's own battle team and the
    // lineup power divide by 100, the hero screen and other players' teams multiply by
    // 0.01. The two can differ in the last bit, and both are what players have seen.
    enum class hundredth { divide, multiply };
    // A hero's stat in 32-bit floats: base + base/100 x lvl x rank x 0.5 + item bonus.
    static float herostat(float base, int lvl, int itembonus, hundredth h = hundredth::divide);

    // What reset and break pay back for the hero in `slot` of `roster`.
    static herorefund getrefund(const gm::heroinv& roster, int slot);

    int heroindex = 0;        // the roster slot every action of the screen works on
    Ref<Label> showcount;     // "<heroes>/50"
    std::vector<Ref<Label>> showres;      // wallet labels: gold, upstar, upform, magma, awakenbooks
    std::vector<Ref<Button>> buttonso;    // level-up, upstar, transcend, awaken (label a child text)
    std::vector<ObjRef> stars;            // star i stands for form i + 3
    ObjRef error;                         // error pop-up: an animation with a child label
    // Skill icons (sprite names) of skills 1, 2 and 3, indexed by hero kind.
    std::vector<std::string> skills1, skills2, skills3;

    // Used by reset and break.
    Ref<gm::heroinv> heroinv;
    Ref<database> data;
    Ref<inventory> inv;
    Ref<gm::power> power;
    Ref<gm::voidz> voidz;
    Ref<gm::lineup> lineup;
    Ref<ygettconstant> yget;
    std::vector<Ref<Label>> showreset;   // reset preview, 10 amounts
    std::vector<Ref<Label>> showbreak;   // break preview, 12 amounts
    Ref<AudioSource> resetaud, breakaud;
    DbRef reference;                     // the database root, taken on first use

    // Opens slot q on the hero screen; built with the screen.
    void choosehero(int /*q*/) {}
    void choosefirst() {}
    void open() {}
    void polz() {}

    // Reset of the selected hero to level 1 for 500 diamonds, paying back its refund.
    void calcreset();
    void resethero();
    // Break mode of the roster grid: marked heroes leave the roster for their refund and
    // a grade reward.
    void openbreak();
    void closebreak();
    void calcs();
    void breakheroes();

private:
    // What breaking one hero pays: its refund and the reward of its grade.
    struct breakpay {
        herorefund refund;
        int lava = 0, darkingot = 0;
    };
    static breakpay breakvalue(const gm::heroinv& roster, int slot);
    static void addup(breakpay& total, const breakpay& one);
    bool marked(int slot) const;
    void finishbreak(std::vector<int> removed);
    // Adds `amount` to a wallet counter and writes it; amounts of 0 or less are skipped.
    void payin(int& counter, const char* key, int amount, int label = -1);
    void label(std::vector<Ref<Label>>& labels, size_t i, int amount);

    std::set<int> breaking_;   // slots whose stored record is being removed
};

}  // namespace gm
