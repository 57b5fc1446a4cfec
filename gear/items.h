#pragma once
// A hero's four items (health, attack, defence, speed): the bonus an item level gives, the
// cap by grade tier, the item step and the book cost of the next level; the item panel of
// the hero screen and its detail panel, where items are upgraded (tap or hold) and evolved
// with item books.
#include <array>
#include <string>
#include <vector>

#include "core/holdrepeat.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class database;
class heroinv;
class inventory;
class mainhero;
class power;
class ygettconstant;

class items : public Comp<items> {
public:
    // Flat bonus of item kind x (0 health, 1 attack, 2 defence, 3 speed) at level lvl;
    // 0 for other kinds and for levels below 1.
    static int getstats(int x, int lvl);
    // Item cap for a grade tier 1..8; 0 for any other value.
    static int getmax(int herograde);
    // Item step: lvl div 40, 0 for every level below 40.
    static int getier(int index);
    // True when the level after lvl is a multiple of 40, reached only by evolving.
    static bool evolvesnext(int lvl);
    // Books of the item's kind for the level after lvl: 5 x step + 5 by upgrade,
    // 50 x step + 50 by evolve.
    static int getcost(int lvl);

    int savedindex = 0;       // roster slot the panel shows
    int saveditem = 0;        // item kind of the detail panel, 0..3
    HoldRepeat hold;          // the upgrade control's hold (lvlupspam, lvlupspambool)

    Ref<mainhero> main;
    Ref<gm::heroinv> heroinv;
    Ref<inventory> inv;
    Ref<database> data;
    Ref<gm::power> power;
    Ref<ygettconstant> yget;

    // Scene data: frame sprites by item step, icon sprites by step for kinds 0..3.
    std::vector<std::string> bgs, icons1, icons2, icons3, icons4;
    Color orange;

    std::array<Ref<Image>, 4> showbgs, showicons;   // the four item buttons
    std::array<Ref<Label>, 4> shows2;               // their level labels
    std::array<Ref<Label>, 5> shows;     // detail panel: stock, level, bonus, gain, cost
    std::array<Ref<Image>, 2> showspic;  // detail panel frame and icon
    std::array<Ref<Image>, 2> showcostnres;   // the book counter's wallet icon
    ObjRef upgrade, evolve, max;
    Ref<AudioSource> upaud, evolveaud;
    Ref<Particles> uppar, evpar;
    ObjRef error;

    void showui(int target);
    void showequipment(int x);
    void checker1();
    void upgradeitem();
    void evolveitem();
    void openlvlup();
    void closelvlup();

    void update(float dt) override;
    void onDestroy() override;

private:
    int* level(int k) const;        // item level of kind k in `savedindex`
    int* books(int k) const;        // book counter of kind k
    int cap() const;
    const std::vector<std::string>& iconsof(int k) const;
    std::string lv() const;
    void save();                    // book counter and item level of the shown item
    void endhold();
};

}  // namespace gm
