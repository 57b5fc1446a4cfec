#pragma once
// The hero screen: one roster slot at a time with its stats, power, grade, stars, skills
// and model, and the level-up (tap or hold), upstar and transcend of that slot. Also holds
// the progression rules every team builder shares: the level cap at an account level, the
// cost tier of a kind, the rank of a level and the stat formula, and the refund of a hero
// that reset and break pay.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/holdrepeat.h"
#include "heroes/herorefund.h"
#include "platform/db.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class database;
class herochoice;
class heroinv;
class inventory;
class items;
class lineup;
class power;
class runes;
class skillsdisc;
class transskills;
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

    // --- the screen (scene objects and the components it works with) ---
    Ref<gm::heroinv> heroinv;
    // 0 name, 1 level, 2 rank, 3-6 health, attack, defence, speed, 7-9 level-up, upstar and
    // transcend costs, 10-12 skill texts, 13 grade letter, 14 power.
    std::vector<Ref<Label>> showstats;
    std::vector<Ref<Label>> showres;      // wallet: gold, upstar, upform, magma, awakenbooks
    ObjRef stand;                         // parent of the shown model
    ObjRef tempob;                        // the shown model, or none
    std::vector<ObjRef> lockedskills;     // markers of skills 2 and 3 before forms 1 and 2
    std::vector<Ref<Button>> buttonso;    // level-up, upstar, transcend, awaken (label a child text)
    Ref<Image> tier;
    std::vector<std::string> tierpics;    // grade pictures in grade tier order
    ObjRef upstar;                        // effect copied under upstarparent at each upstar
    ObjRef upstarparent;
    ObjRef upform;                        // the transcend effect
    Ref<AudioSource> upstaraud, upformaud, lvlupaud;
    int heroindex = 0;                    // the roster slot every action of the screen works on
    Ref<battlesys> bm;                    // its hero templates give names, base stats and models
    std::vector<Ref<Image>> skillicon;    // six: skills 1-3, then the same three again
    // Skill icons (sprite names) of skills 1, 2 and 3, indexed by hero kind.
    std::vector<std::string> skills1, skills2, skills3;
    Ref<herochoice> heroc;
    Ref<database> data;
    Ref<ygettconstant> yget;
    Ref<inventory> inv;
    Ref<gm::power> power;
    Ref<skillsdisc> skilld;
    Ref<gm::items> items;
    Ref<gm::runes> runes;
    Ref<gm::voidz> voidz;
    Ref<transskills> trans;
    Ref<gm::lineup> lineup;
    ObjRef error;                         // the error panel: an animation with a child label
    ObjRef dfs;                           // shown while a hero is selected
    ObjRef nohero;                        // the no-hero notice
    // The item, rune, artifact and transcend-skill panels: shown with the screen while the
    // roster holds a hero.
    std::vector<ObjRef> gear;
    ListRows<Ref<Label>> showreset;       // reset preview, 10 amounts
    ListRows<Ref<Label>> showbreak;       // break preview, 12 amounts
    Ref<AudioSource> resetaud, breakaud;
    DbRef reference;                      // the database root, taken on first use
    Ref<Label> showcount;                 // "<heroes>/50"
    ObjRef banz;                          // shown while the transcend effect plays
    ObjRef back1, back2;                  // alternative backgrounds
    std::vector<ObjRef> stars;            // star i stands for form i + 3
    HoldRepeat lvlup;                     // the level-up hold: lvlupspam, lvlupspambool
    float upstarstay = 2;                 // seconds an upstar effect copy stays

    // Level cap at the current account level.
    int getmax() const;

    void choosehero(int index);
    void choosefirst();
    void open();
    // Shows (with the screen) or hides the gear panels; a roster without heroes shows none.
    void showgear(bool on);
    void polz();
    std::string calcawakenperc(int slot) const;
    void showpowerz();
    void changes();

    void levelup();
    void openlvlup();
    void closelvlup();
    void upstarhero();
    void transcendhero();
    void polzo();

    // Reset of the selected hero to level 1 for 500 diamonds, paying back its refund.
    void calcreset();
    void resethero();
    // Break mode of the roster grid: marked heroes leave the roster for their refund and
    // a grade reward.
    void openbreak();
    void closebreak();
    void calcs();
    void breakheroes();

    // The repeat step of a held level-up.
    void update(float dt) override;
    // A hold still running when the screen goes away keeps what it gained.
    void onDestroy() override;

private:
    bool tutorialover() const;
    bool hasslot() const;
    int kind() const;
    void endhold();
    void setlabel(int i, const std::string& text);
    void setres(int i, int value);
    void showbutton(int i, bool on);
    void showlevelup(int lvl, int ct);
    void showupstar(int lvl, int ct);
    void showformbuttons(int form, int ct, int k);
    void showskills(int k);
    void showmodel();
    void showerror(int text);
    void saveslot(const char* key, int value);
    void save(const char* key, int value);
    template <class N>
    void notice(const N& n);   // to the hub's notice board
    std::string text(int n) const;
    void setpowerlabel();

    // What breaking one hero pays: its refund and the reward of its grade.
    struct breakpay {
        herorefund refund;
        int lava = 0, darkingot = 0;
    };
    static breakpay breakvalue(const gm::heroinv& roster, int slot);
    static void addup(breakpay& total, const breakpay& one);
    bool marked(int slot) const;
    // Steps that take back a break the database refused, last first.
    using undolist = std::vector<std::function<void()>>;
    void finishbreak(std::vector<int> removed, undolist* undo = nullptr);
    // Adds `amount` to a wallet counter and writes it; amounts of 0 or less are skipped.
    void payin(int& counter, const char* key, int amount, int label = -1, undolist* undo = nullptr);
    // Pays what reset and break give back, in the order both write it; break adds its lava
    // bars between the ores and the awaken books (wallet must be set).
    void payrefund(const herorefund& r, int lava = 0, undolist* undo = nullptr);
    void label(std::vector<Ref<Label>>& labels, size_t i, int amount);

    int lvlupsteps_ = 0;                  // level-ups made in the current hold
    int shownstats_[4] = {0, 0, 0, 0};    // the whole numbers on the stat labels
    std::set<int> breaking_;              // slots whose stored record is being removed
};

}  // namespace gm
