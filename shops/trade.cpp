/*
 * Resolves counter names to wallet fields and reads lists of trades built on those names. Names
 * are checked as the file is read, so walletkey and walletcounter must accept the same set: a name
 * known only to the first would pass the reading and then give null at the purchase.
 */
#include "shops/trade.h"

#include "gear/inventory.h"
#include "platform/datafiles.h"

namespace gm {

namespace {

// The counter number of a key of the resource table, -1 when it has none.
int counterindex(std::string_view key) {
    for (int n = 0; n < inventory::kIndexed; ++n)
        if (inventory::keyof(n) == key) return n;
    return -1;
}

}  // namespace

bool walletkey(std::string_view key) {
    return !key.empty() && (counterindex(key) >= 0 || key == "medals" || key == "ancrunes");
}

// "medals" and "ancrunes" have no number in the resource table and are matched by name after it.
int* walletcounter(inventory& inv, std::string_view key) {
    if (key.empty()) return nullptr;
    if (const int n = counterindex(key); n >= 0) return inv.counterat(n);
    if (key == "medals") return &inv.medals;
    if (key == "ancrunes") return &inv.ancrunes;
    return nullptr;
}

namespace {

std::string counter(const DataReader& r) {
    std::string key = r.text();
    if (!walletkey(key)) r.fail("no wallet counter \"" + key + "\"");
    return key;
}

int positive(const DataReader& r) {
    const int v = r.integer();
    if (v <= 0) r.fail("must be above 0");
    return v;
}

}  // namespace

std::vector<trade> readtrades(const DataReader& list) {
    std::vector<trade> out;
    for (size_t i = 0; i < list.size(); ++i) {
        const DataReader e = list.at(i);
        trade t;
        if (e.has("index")) t.index = e.at("index").integer();
        t.pays = counter(e.at("pays"));
        t.price = positive(e.at("price"));
        t.gives = counter(e.at("gives"));
        t.amount = positive(e.at("amount"));
        if (e.has("text")) t.text = e.at("text").integer();
        // Without the key, a hold writes the paid and the given counter. An empty list in the file
        // is kept as it is, and then nothing is written.
        if (e.has("release")) {
            const DataReader r = e.at("release");
            for (size_t k = 0; k < r.size(); ++k) t.release.push_back(counter(r.at(k)));
        } else {
            t.release = {t.pays, t.gives};
        }
        // The search runs before t is added, or it would find t itself. Rows without an index keep
        // -1 and may repeat.
        if (t.index >= 0 && tradeat(out, t.index)) e.at("index").fail("index used twice");
        out.push_back(std::move(t));
    }
    return out;
}

// The pointer leads into `list` and is void once that vector grows or goes away.
const trade* tradeat(const std::vector<trade>& list, int index) {
    for (const trade& t : list)
        if (t.index == index) return &t;
    return nullptr;
}

}  // namespace gm
