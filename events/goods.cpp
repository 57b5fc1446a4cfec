/*
 * Reads lists of goods from data files, pays them into counters, stores the totals and words them
 * for labels. addgoods() changes the counters and savegoods() then sends what they hold, so they
 * must run in that order. The key "vip" is handled apart: it goes to the Purchaser and must be
 * allowed when the list is read.
 */
#include "events/goods.h"

#include "core/counters.h"
#include "core/database.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "platform/datafiles.h"
#include "shops/Purchaser.h"
#include "shops/trade.h"

namespace gm {

int positive(const DataReader& r) {
    const int v = r.integer();
    if (v < 1) r.fail("must be above 0");
    return v;
}

int within(const DataReader& r, int lo, int hi) {
    const int v = r.integer();
    if (v < lo || v > hi) r.fail("must be " + std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}

// An entry of "vip" and 5 passes only with vip set; an amount of 0 fails either way.
good readgood(const DataReader& e, bool vip) {
    if (!e.raw().is_array() || e.size() != 2) e.fail("needs a key and an amount");
    good g{e.at(0).text(), positive(e.at(1))};
    if (!walletkey(g.key) && !(vip && g.key == "vip")) e.at(0).fail("no wallet counter \"" + g.key + "\"");
    return g;
}

goodslist readgoods(const DataReader& list, bool vip) {
    if (!list.raw().is_array()) list.fail("expected a list");
    goodslist out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(readgood(list.at(i), vip));
    return out;
}

// Returns true when VIP points were paid. Without a Purchaser they are dropped, and the answer is
// false.
bool addgoods(inventory& inv, Purchaser* purch, const goodslist& goods) {
    bool vip = false;
    for (const good& g : goods) {
        if (g.key == "vip") {
            if (purch) addto(purch->vip, g.amount);
            vip = vip || purch != nullptr;
        } else if (int* c = walletcounter(inv, g.key)) {
            addto(*c, g.amount);
        }
    }
    return vip;
}

void savegoods(database& data, inventory& inv, Purchaser* purch, const goodslist& goods) {
    bool vip = false;
    for (const good& g : goods) {
        if (g.key == "vip") {
            vip = true;
        } else if (int* c = walletcounter(inv, g.key)) {
            // Sends the counter's total, not g.amount: a counter at 120 after adding 20 is stored
            // as 120.
            data.sendnormaldata(g.key, *c);
        }
    }
    if (vip && purch) data.sendnormaldata("vip", purch->vip);
}

int resourcenumber(const std::string& key) {
    for (int n = 0; n < inventory::kIndexed; ++n)
        if (inventory::keyof(n) == key) return n;
    return -1;
}

// -1 means there was no language list to read; a list of seven entries or fewer falls back to
// English.
int goodslanguage(const ygettconstant* yget) {
    if (!yget || !yget->local) return -1;
    const auto& into = yget->local->into;
    return into.size() > 7 ? into[7] : ygettconstant::kEnglish;
}

// Three keys have fixed names that replace whatever was looked up; a key without a name is shown
// as itself.
std::string goodsname(const std::string& key, const ygettconstant* yget, int language) {
    std::string name;
    if (const int n = resourcenumber(key); n >= 0 && yget) name = yget->gettext(n, language);
    if (key == "ancrunes") name = "Ancient runes";
    if (key == "medals") name = "Medals";
    if (key == "vip") name = "VIP points";
    return name.empty() ? key : name;
}

std::string goodsname(const std::string& key, const ygettconstant* yget) {
    return goodsname(key, yget, goodslanguage(yget));
}

std::string goodstext(const goodslist& goods, const ygettconstant* yget, int language) {
    std::string out;
    // 5 medals and 2 VIP points give "Medals x5, VIP points x2".
    for (const good& g : goods)
        out += (out.empty() ? "" : ", ") + goodsname(g.key, yget, language) + " x" + std::to_string(g.amount);
    return out;
}

std::string goodstext(const goodslist& goods, const ygettconstant* yget) {
    return goodstext(goods, yget, goodslanguage(yget));
}

}  // namespace gm
