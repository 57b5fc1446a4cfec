// Hero reset: back to level 1 for 500 diamonds, paying back what raising the hero cost.
#include <algorithm>
#include <climits>
#include <string>

#include "core/database.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "gear/voidz.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"
#include "heroes/power.h"

namespace gm {

namespace {

constexpr int resetprice = 500;

// Refund amounts below 0 (awaken books of the low grades) are never paid, nor shown.
int paid(int amount) { return std::max(amount, 0); }

}  // namespace

// An index past the list or an unset label is skipped, so a screen may show fewer amounts than its
// caller passes.
void mainhero::label(std::vector<Ref<Label>>& labels, size_t i, int amount) {
    if (i < labels.size() && labels[i]) labels[i]->setText(std::to_string(paid(amount)));
}

// Adds to one wallet counter, stores it and refreshes its label; wallet is the index in showres,
// or -1 for a counter without a label there. Amounts of 0 or less return before any write, so
// negative awaken books take nothing away.
void mainhero::payin(int& counter, const char* key, int amount, int wallet, undolist* undo) {
    if (amount <= 0) return;
    const int before = counter;
    counter = static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(counter) + amount));
    // The undo takes off what was really added, not the amount asked for: 2147483600 plus 100
    // stops at 2147483647, so 47 is removed. Subtracting also keeps other changes made to the
    // counter meanwhile. The counter is held by reference and must outlive the list.
    if (undo)
        undo->push_back([this, &counter, added = counter - before, wallet] {
            counter -= added;
            if (wallet >= 0) label(showres, static_cast<size_t>(wallet), counter);
        });
    if (data) data->sendnormaldata(key, counter);
    if (wallet >= 0) label(showres, static_cast<size_t>(wallet), counter);
}

// Uses inv unchecked, so callers test it first.
void mainhero::payrefund(const herorefund& r, int lava, undolist* undo) {
    payin(inv->gold, "gold", r.gold, 0, undo);
    payin(inv->upform, "upform", r.upform, 2, undo);
    payin(inv->upstar, "upstar", r.upstar, 1, undo);
    payin(inv->magma, "magma", r.magma, 3, undo);
    payin(inv->bookhp, "bookhp", r.bookhp, -1, undo);
    payin(inv->bookattk, "bookattk", r.bookattk, -1, undo);
    payin(inv->bookdef, "bookdef", r.bookdef, -1, undo);
    payin(inv->bookspd, "bookspd", r.bookspd, -1, undo);
    payin(inv->ores, "ores", r.ores, -1, undo);
    payin(inv->lava, "lava", lava, -1, undo);
    payin(inv->awakenbooks, "awakenbooks", r.awakenbooks, 4, undo);
}

void mainhero::calcreset() {
    if (!heroinv || heroindex < 0 || heroindex >= heroinv::slots || heroinv->heroesindex[heroindex] < 0) return;
    const herorefund r = getrefund(*heroinv, heroindex);
    // The position in this array picks the label, and the order differs from the one in calcs. The
    // amounts come from the same getrefund that resethero pays from.
    const int amounts[] = {r.gold,   r.upstar,   r.upform,  r.ores,  r.bookhp,
                           r.bookattk, r.bookdef, r.bookspd, r.magma, r.awakenbooks};
    for (size_t i = 0; i < std::size(amounts); ++i) label(showreset(), i, amounts[i]);
}

void mainhero::resethero() {
    if (!inv || !heroinv) return;
    if (inv->diamonds < resetprice) {
        showmessage(error, yget ? yget->gettext(1068) : std::string());
        return;
    }
    const int s = heroindex;
    if (s < 0 || s >= heroinv::slots || heroinv->heroesindex[s] < 0) return;
    // Must be read before the arrays are lowered, since level 1 with level 1 items refunds
    // nothing. At cost tier 1, level 51 gives 49 x 40 = 1960 gold and 2 upstar books.
    const herorefund r = getrefund(*heroinv, s);
    // The refund, the lowered hero and the price are stored as one update.
    database::group together(data.get());
    payrefund(r);
    // The void artifact is left to voidz: voidf is not among the arrays reset below.
    if (voidz) voidz->unequipvoid();

    gm::heroinv& h = *heroinv;
    h.heroesform[s] = 0;
    // Items go back to 1, the level placehero gives a new hero, not to the 0 of an emptied slot.
    for (auto* eq : {&h.eq1, &h.eq2, &h.eq3, &h.eq4}) (*eq)[s] = 1;
    for (auto* t : {&h.tskill1, &h.tskill2, &h.tskill3, &h.tskill4, &h.tskill5, &h.tskill6, &h.tskill7}) (*t)[s] = 0;
    h.herorunes1[s] = 0;
    h.herorunes2[s] = 0;
    if (data) {
        const std::string slot = std::to_string(s);
        const std::pair<const char*, const heroinv::slotints*> keys[] = {
            {"eq1", &h.eq1},         {"eq2", &h.eq2},         {"eq3", &h.eq3},         {"eq4", &h.eq4},
            {"herorunes1", &h.herorunes1}, {"herorunes2", &h.herorunes2}, {"heroesform", &h.heroesform},
            {"tskill1", &h.tskill1}, {"tskill2", &h.tskill2}, {"tskill3", &h.tskill3}, {"tskill4", &h.tskill4},
            {"tskill5", &h.tskill5}, {"tskill6", &h.tskill6}, {"tskill7", &h.tskill7},
        };
        // Reads the arrays after they were lowered, so the stored values match memory; the level
        // follows separately.
        for (const auto& [key, values] : keys) data->sendherodata(slot, key, (*values)[s]);
    }
    h.heroeslvl[s] = 1;
    if (data) data->sendherodata(std::to_string(s), "heroeslvl", 1);
    inv->diamonds -= resetprice;
    if (data) data->sendnormaldata("diamonds", inv->diamonds);
    // Ends the update here, not at the return, so the redraw and power calls below run outside it.
    together.close();

    if (resetaud) resetaud->play();
    // The level drop can move the cell in the sorted grid, and form 0 needs its own picture, so
    // both calls are needed.
    h.updattxt(s);
    h.updtpic(s);
    choosefirst();
    if (power) power->calcpower();
}

}  // namespace gm
