/*
 * Carries out awakening, the grade swap of two heroes and the granting of titles. Awakening and
 * swapping work on the hero selected in main->heroindex and follow one pattern: check everything,
 * take the price, change the roster, send the changed values, then refresh the hero screen.
 * Refusals come before the first change, so they cost nothing. Titles are separate: checktitles
 * compares the player's totals with fixed marks and grants what is reached.
 */
#include "heroes/awakenstuff.h"

#include <algorithm>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"
#include "heroes/power.h"
#include "platform/widgets.h"

namespace gm {

namespace {

constexpr const char* onlyss = "Only SS-Heroes and higher can be Awakened";
constexpr const char* needform = "Hero must be max transcend form";
constexpr const char* needbooks = "Not enough Awaken Books";
constexpr const char* needgems = "Not enough Gems";
constexpr const char* needgrade = "Hero grade must be equal to the choosen hero grade";
constexpr const char* needother = "Choose another hero";

// Slots are cast to size_t and used as array indexes below, so negative or too large values have
// to be stopped here first.
bool inroster(int slot) { return slot >= 0 && slot < heroinv::slots; }

}  // namespace

// For cost tier 4 at form 3 the price is (4 - 2) x (300 - 100) = 400 books. It is zero at form 1
// or for tier 2, and negative for tiers below 2.
int awakenstuff::awakencost(int kind, int form) {
    return (mainhero::getcosttier(kind) - 2) * (form * 100 - 100);
}

void awakenstuff::awakenhero() {
    if (!heroinv || !inv || !main || !inroster(main->heroindex)) return;
    const int slot = main->heroindex;
    const size_t s = static_cast<size_t>(slot);
    const int kind = heroinv->heroesindex[s];
    const int form = heroinv->heroesform[s];
    // A hero already at form 9 is refused here with the same message as a kind below 25.
    if (kind < 25 || form >= maxform) {
        showmessage(error, onlyss);
        return;
    }
    // Below form 2, or for a kind without a cost tier, the price would be zero or
    // negative: such a step would be free or would give books away.
    if (form < 2) {
        showmessage(error, needform);
        return;
    }
    const int cost = awakencost(kind, form);
    if (cost <= 0) {
        showmessage(error, onlyss);
        return;
    }
    if (inv->awakenbooks < cost) {
        showmessage(error, needbooks);
        return;
    }
    inv->awakenbooks -= cost;
    if (data) data->sendnormaldata("awakenbooks", inv->awakenbooks);
    const int now = form + 1;
    heroinv->heroesform[s] = now;
    if (data) data->sendherodata(std::to_string(slot), "heroesform", now);

    // Star i lights from form i + 3: reaching form 5 lights the first three. Awakening starts at
    // form 2, so the first star is lit after any successful step.
    for (size_t i = 0; i < main->stars.size(); ++i) show(main->stars[i], now >= static_cast<int>(i) + 3);
    Button* button = main->buttonso.size() > 3 ? main->buttonso[3].get() : nullptr;
    // The button shows the price of the following step, so it uses the new form. At form 9 there
    // is no further step and the button is hidden below.
    if (button)
        if (Label* l = button->object().getInChildren<Label>())
            l->setText("Awaken x" + std::to_string(awakencost(kind, now)));

    if (awakenaud) awakenaud->play();
    if (par) {
        par->setActive(true);
        if (auto* p = par->get<Particles>()) p->play();
        if (auto* a = par->getInChildren<Animation>()) a->play();
    }
    if (now >= maxform && button) button->object().setActive(false);

    heroinv->updattxt(slot);
    if (main->showres.size() > 4 && main->showres[4]) main->showres[4]->setText(std::to_string(inv->awakenbooks));
    main->polz();
}

void awakenstuff::openswap() {
    if (!heroinv || !main || !inroster(main->heroindex)) return;
    const int kind = heroinv->heroesindex[static_cast<size_t>(main->heroindex)];
    // A negative kind marks a slot without a hero, so there is nothing to swap.
    if (kind < 0) return;
    const hero* t = main->bm ? main->bm->gettemplate(kind) : nullptr;
    if (showswap) showswap->setText((t ? t->heroname + ", " : std::string()) + "grade " + heroinv::gradeletter(kind));
    show(awakenz);
}

void awakenstuff::choicetransfer(int t) {
    if (!heroinv || !inv || !main || !inroster(main->heroindex) || !inroster(t)) return;
    const int s = main->heroindex;
    // Swapping a hero with itself changes nothing, so it is not charged.
    if (t == s) {
        showmessage(swapmessages(), needother);
        return;
    }
    if (inv->diamonds < swapprice) {
        showmessage(swapmessages(), needgems);
        return;
    }
    auto& kinds = heroinv->heroesindex;
    const size_t a = static_cast<size_t>(s), b = static_cast<size_t>(t);
    // Empty slots are ruled out before getier is asked about their kinds. Both kinds must share a
    // grade, and the gems are still untouched at this point.
    if (kinds[a] < 0 || kinds[b] < 0 || heroinv::getier(kinds[a]) != heroinv::getier(kinds[b])) {
        showmessage(swapmessages(), needgrade);
        return;
    }
    if (trsaud) trsaud->play();
    inv->diamonds -= swapprice;
    if (data) data->sendnormaldata("diamonds", inv->diamonds);
    // Only the kinds change places; form and the other values stored per slot stay where they are.
    // After this line kinds[b] holds the selected hero's former kind, which is what gets sent for
    // slot t.
    std::swap(kinds[a], kinds[b]);
    if (data) {
        data->sendherodata(std::to_string(t), "heroesindex", kinds[b]);
        data->sendherodata(std::to_string(s), "heroesindex", kinds[a]);
    }
    heroinv->updtpic(s);
    heroinv->updtpic(t);
    main->choosefirst();
    show(awakenz, false);
}

void awakenstuff::grant(int title) {
    if (!heroc || title >= static_cast<int>(heroc->titles.size())) return;
    // This is a reference into the titles list, so setting it to 1 updates the list itself. A
    // title already held returns here and is not sent again.
    int& flag = heroc->titles[static_cast<size_t>(title)];
    if (flag != 0) return;
    flag = 1;
    if (data) data->sendnormaldata("titles" + std::to_string(title), 1);
}

void awakenstuff::checktitles() {
    const float pw = power ? power->powerval : 0;
    // The tests are independent, so one call can grant several titles: a power of 300000 earns
    // both 0 and 1. A title is never taken back here when the value drops later.
    if (pw >= 50000.0f) grant(0);
    if (pw >= 250000.0f) grant(1);
    if (pw >= 1500000.0f) grant(2);
    if (heroc && heroc->level >= 300.0f) grant(3);
    // Without the marks callback the three values are zero, and the titles that depend on them are
    // simply not reached.
    const titlemarks m = marks ? marks() : titlemarks{};
    if (m.vip >= 10000) grant(4);
    if (m.summons >= 1000) grant(7);
    if (m.stage >= 2801) grant(9);
}

}  // namespace gm
