#pragma once
// The transcend-skill panel of the hero screen: seven skills of the selected slot, each
// unlocked once for magma rocks and transcend books on a hero of form 2 or more, then
// switched among its four options for free.
#include <array>
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class database;
class herochoice;
class heroinv;
class inventory;
class mainhero;
class ygettconstant;

class transskills : public Comp<transskills> {
public:
    static constexpr int skills = 7;
    static constexpr int options = 4;

    // Account level that opens skill n (index n - 1); skill 1 is always open.
    static constexpr std::array<int, skills> gates = {0, 120, 140, 160, 180, 200, 250};
    // Unlock prices of skill n: 1000n magma and 10n books, the final skill 10000 and 100.
    static constexpr std::array<int, skills> magmacost = {1000, 2000, 3000, 4000, 5000, 6000, 10000};
    static constexpr std::array<int, skills> bookcost = {10, 20, 30, 40, 50, 60, 100};

    int temps = 0;            // the skill in the popup, from 0
    int mover = 0;            // the option on view, from 0

    Ref<gm::heroinv> heroinv;
    Ref<inventory> inv;
    Ref<mainhero> main;
    Ref<herochoice> heroc;
    Ref<database> data;
    Ref<ygettconstant> yget;

    ObjRef parent;                                 // the panel of the seven skills
    std::vector<Ref<Image>> showicons;             // per skill
    std::vector<Ref<Label>> showstates;            // per skill
    std::vector<ObjRef> choose;                    // per skill: can be unlocked
    std::vector<ObjRef> locked;                    // skills 2..7: below the level gate
    std::array<std::vector<std::string>, skills> icons;   // icons1..icons7: option sprites
    std::string empty;                             // sprite of a skill not unlocked
    ObjRef ups;                                    // the popup
    Ref<Image> showbg;
    std::vector<std::string> bgs;                  // popup background per skill
    Ref<Image> showicon;
    Ref<Label> showname, showdisc;
    ObjRef upgs, price;
    Ref<Label> showcost, showcost2;                // magma and book prices
    std::vector<Ref<Particles>> pars;              // per skill: unlock effect
    Ref<AudioSource> unlockaud;
    ObjRef error;                                  // animation with a child label

    void open();
    void openskill(int skill);
    void movernext();
    void moverback();
    void showstuff();
    void unlock();
    void saver();

private:
    int* value(int skill) const;       // the selected slot's stored option of skill (from 0)
    float playerlevel() const;
    std::string text(int n) const;
    void drawskill(int skill, int v);
    void save(int skill, int v);
};

}  // namespace gm
