// The offers of the data file, checked against the rules the deliveries rely on.
#include <set>

#include "platform/datafiles.h"
#include "shops/Purchaser.h"
#include "shops/trade.h"

namespace gm {

namespace {

using offer = Purchaser::offer;

// Goods come back as (counter, amount) pairs in file order. A counter named twice stays as two
// entries and an empty list gives an empty vector; an unknown counter or an amount of 0 or less
// fails on the entry that holds it.
std::vector<std::pair<std::string, int>> goodsof(const DataReader& list) {
    std::vector<std::pair<std::string, int>> out;
    for (size_t i = 0; i < list.size(); ++i) {
        const DataReader g = list.at(i);
        const std::string key = g.at(0).text();
        if (!walletkey(key)) g.fail("no wallet counter \"" + key + "\"");
        const int amount = g.at(1).integer();
        if (amount <= 0) g.at(1).fail("must be above 0");
        out.emplace_back(key, amount);
    }
    return out;
}

// Both ends are allowed: between(r, 1, 2) takes 1 and 2 and fails on 0 and 3.
int between(const DataReader& r, int lo, int hi) {
    const int v = r.integer();
    if (v < lo || v > hi) r.fail("must be " + std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}

// VIP points, and the creator bonus that must be a fifth of them.
void vipof(const DataReader& e, offer& o) {
    if (!e.has("vip")) return;
    o.vip = between(e.at("vip"), 1, 100000);
    o.bonus = e.at("bonus").integer();
    // Multiplying avoids the rounding of a division: 500 points need a bonus of 100, while 7
    // points with a bonus of 1 fail, as 5 is not 7, though 7 / 5 is 1 in integers. Points that are
    // no multiple of 5 therefore cannot pass.
    if (o.bonus * 5 != o.vip) e.at("bonus").fail("must be a fifth of the VIP points");
}

}  // namespace

std::vector<offer> Purchaser::readoffers(const DataReader& file) {
    std::vector<offer> out;
    std::set<std::pair<int, int>> counters;
    auto common = [&](const DataReader& e, offer& o, const std::string& product) {
        o.product = e.at("product").text();
        // The product name is tied to the row's place, so rows put in another order fail here. The
        // first pack has number 1 but product "pack0".
        if (o.product != product) e.at("product").fail("expected \"" + product + "\"");
        o.log = e.at("log").text();
        o.goods = goodsof(e.at("goods"));
        o.recharge = between(e.at("recharge"), 1, 100);
        if (e.has("title")) o.title = e.at("title").text();
    };
    const DataReader packlist = file.at("packs");
    if (packlist.size() != 18) packlist.fail("expected 18 packs");
    for (size_t i = 0; i < packlist.size(); ++i) {
        const DataReader e = packlist.at(i);
        offer o;
        o.kind = offer::family::pack;
        o.number = static_cast<int>(i) + 1;
        common(e, o, "pack" + std::to_string(i));
        o.list = between(e.at("list"), 1, 2);
        // `list` is read first because it picks the range: 13 counters (0 to 12) in list 1, 5 (0
        // to 4) in list 2. With 18 packs and no pair used twice, each counter ends up with exactly
        // one pack.
        o.counter = between(e.at("counter"), 0, o.list == 1 ? 12 : 4);
        if (!counters.insert({o.list, o.counter}).second) e.at("counter").fail("counted by another pack too");
        vipof(e, o);
        if (o.vip == 0) e.fail("a pack has VIP points");
        const std::string when = e.at("updtvip").text();
        if (when != "before" && when != "after") e.at("updtvip").fail("expected \"before\" or \"after\"");
        o.updtvipbefore = when == "before";
        out.push_back(std::move(o));
    }
    const DataReader bundles = file.at("bundles");
    if (bundles.size() != 8) bundles.fail("expected 8 bundles");
    for (size_t i = 0; i < bundles.size(); ++i) {
        const DataReader e = bundles.at(i);
        offer o;
        o.kind = offer::family::bundle;
        o.number = static_cast<int>(i) + 1;
        common(e, o, "gems" + std::to_string(i + 1));
        if (e.has("vip")) e.at("vip").fail("bundles give no VIP points");
        out.push_back(std::move(o));
    }
    const DataReader tiers = file.at("tiers");
    if (tiers.size() != kTiers) tiers.fail("expected 5 tiers");
    for (size_t i = 0; i < tiers.size(); ++i) {
        const DataReader e = tiers.at(i);
        offer o;
        o.kind = offer::family::tier;
        o.number = static_cast<int>(i);
        common(e, o, i == 0 ? std::string("updtpack") : "updtpack" + std::to_string(i));
        if (e.has("hero")) o.hero = between(e.at("hero"), 0, 54);
        if (e.has("built")) o.built = between(e.at("built"), 0, 3);
        // 0 is a valid value for both keys, hence the tests for >= 0. The two sides are equal when
        // both keys are given or neither is, and both cases fail.
        if ((o.hero >= 0) == (o.built >= 0)) e.fail("a tier grants one hero: \"hero\" or \"built\"");
        vipof(e, o);
        out.push_back(std::move(o));
    }
    return out;
}

}  // namespace gm
