/*
 * Runs three growth funds through shared code, with fund index f choosing the row in each parallel
 * table of keys, amounts, counters and controls. A counter holds how many tiers of its row are
 * claimed, so it is also the index of the next claimable one. claim pays that tier, saves the
 * wallet and the counter, then redraws the row and refreshes the notice dots. buy opens a premium
 * row for gold bars, and open gathers the tiles once before drawing them.
 */
#include "shops/funds.h"

#include <algorithm>

#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "gear/smallhero.h"
#include "heroes/power.h"
#include "modes/idle/idlebattle.h"
#include "platform/format.h"
#include "shops/tracktiles.h"

namespace gm {

namespace {

// These tables are all indexed by fund, so a change of order in one has to be made in the others,
// and in the pointer arrays inside the methods.
const char* const kFree[] = {"tierlvl", "tierpower", "tierst"};
const char* const kPremium[] = {"tier2lvl", "tier2power", "tier2st"};
const char* const kBought[] = {"boughtlvl", "boughtpower", "boughtst"};
const char* const kGoods[] = {"diamonds", "upstar", "gold"};
// Per free tier; premium pays double, so 500 diamonds, 4 upstar or 2000 gold.
const int kFreeAmount[] = {250, 2, 1000};

void gather(const ObjRef& parent, std::vector<Ref<smallhero>>& list) {
    list.clear();
    if (parent)
        for (smallhero* c : parent->getAllInChildren<smallhero>(true)) list.emplace_back(*c);
}

}  // namespace

// An index outside 0..2 reads as the nearest fund; the private methods index their tables without
// this clamp and rely on callers passing 0..2.
int funds::premiumamount(int f) { return 2 * kFreeAmount[std::clamp(f, 0, 2)]; }
const char* funds::goods(int f) { return kGoods[std::clamp(f, 0, 2)]; }

void funds::save(const std::string& key, int value) {
    if (data) data->sendnormaldata(key, value);
}

// Tier 0 needs level 5, power 1000 or stage 25; the last, tier 39, needs 200, 40000 or 1000, the
// same values open divides by to fill the bars.
int funds::need(int f, int t) { return f == 0 ? 5 * t + 5 : f == 1 ? 1000 * (t + 1) : 25 * t + 25; }

// Level and power compare as floats, the stage as an integer.
bool funds::reached(int f, int t) const {
    // A missing progress source counts as 0, and since each need is above 0, no tier is then
    // reached.
    switch (f) {
        case 0: return (heroc ? heroc->level : 0.0f) >= static_cast<float>(need(f, t));
        case 1: return (power ? power->powerval : 0.0f) >= static_cast<float>(need(f, t));
        default: return (idle ? idle->stage : 0) >= need(f, t);
    }
}

// Gives a reference into the object, so that claim can raise the counter in place.
int& funds::counter(int f, bool premium) {
    int* const free[] = {&tierlvl, &tierpower, &tierst};
    int* const paid[] = {&tier2lvl, &tier2power, &tier2st};
    return *(premium ? paid : free)[f];
}

int funds::bought(int f) const {
    const int flags[] = {boughtlvl, boughtpower, boughtst};
    return flags[f];
}

void funds::notfi() {
    // Dots are all put out first, then relit for funds with something to claim, so a claimed tier
    // leaves none behind.
    show(notifiygeneral, false);
    const ObjRef dots[] = {notifiylvl, notifiypower, notifiyst};
    for (const ObjRef& d : dots) show(d, false);
    for (int f = 0; f < 3; ++f) {
        const int t = counter(f, false), t2 = counter(f, true);
        // With level 12 and tierlvl 2 the free row waits for level 15, but a bought premium row
        // still at tier 0 needs only 5 and lights the dot. The kTiers test keeps a finished row
        // dark however far progress goes.
        const bool can = (t < kTiers && reached(f, t)) || (bought(f) == 1 && t2 < kTiers && reached(f, t2));
        if (!can) continue;
        show(notifiygeneral);
        show(dots[f]);
    }
}

// Pays one tier per call, the next in order. With tierlvl 3 and level 20, need(0, 3) is 20, so 250
// diamonds are paid and the counter becomes 4, which waits for level 25.
void funds::claim(int f, bool premium) {
    int& t = counter(f, premium);
    if (t >= kTiers || !reached(f, t)) return;
    if (premium && bought(f) != 1) return;
    // Opened before the first save, so that the goods and the raised counter are sent together.
    database::group together(data.get());
    if (inv) {
        const std::string goods = kGoods[f];
        int* const wallet[] = {&inv->diamonds, &inv->upstar, &inv->gold};
        *wallet[f] += kFreeAmount[f] * (premium ? 2 : 1);
        save(goods, *wallet[f]);
    }
    ++t;
    save(premium ? kPremium[f] : kFree[f], t);
    together.close();
    if (aud) aud->play();
    // Has to follow the raised counter: draw and notfi both read it to find the next tier.
    draw(f, premium);
    notfi();
}

void funds::buy(int f) {
    if (!inv) return;
    if (inv->opgold < kPrice) {
        showmessage(error, yget ? yget->gettext(1073) : "");
        return;
    }
    if (aud) aud->play();
    database::group together(data.get());
    inv->opgold -= kPrice;
    save("opgold", inv->opgold);
    int* const flags[] = {&boughtlvl, &boughtpower, &boughtst};
    *flags[f] = 1;
    save(kBought[f], 1);
    together.close();
    // The two buy controls of each fund, in fund order; both go once the premium row is bought.
    const ObjRef controls[][2] = {{buy1, buy3}, {buy2, buy4}, {buy5, buy6}};
    show(controls[f][0], false);
    show(controls[f][1], false);
}

// Tiles below the counter are marked claimed, and only the tile at the counter can be lit. With 3
// claimed at level 30, tile 3 is lit, while tiles 4 and 5 stay unlit although their levels are
// reached, because tiers are claimed in order.
void funds::draw(int f, bool premium) {
    const std::vector<Ref<smallhero>>* const rows[][2] = {{&showui1, &showui2}, {&showui3, &showui4}, {&showui5, &showui6}};
    const std::vector<Ref<smallhero>>& tiles = *rows[f][premium ? 1 : 0];
    const int c = counter(f, premium);
    const std::string& off = premium ? claimed2 : claimed;
    const std::string& on = premium ? unclaimed2 : unclaimed;
    // Stops at the shorter of 40 and the gathered tiles, so a row not yet gathered draws nothing.
    for (int i = 0; i < kTiers && i < static_cast<int>(tiles.size()); ++i) {
        const Ref<smallhero>& tile = tiles[static_cast<size_t>(i)];
        if (!tile) continue;
        const bool lit = i == c && reached(f, i);
        show(tile->cancelo, i < c);
        show(tile->heroob, lit);
        if (auto* img = tile->object().get<Image>()) img->sprite = tilepicture(i, c, lit, off, on);
    }
}

// The premium view follows the free counter too. With 10 free tiers claimed the position is 1 -
// 10/40 = 0.75.
void funds::startrows() {
    const std::vector<Ref<ScrollView>>* const views[] = {&rect, &rect2, &rect3};
    for (int f = 0; f < 3; ++f)
        for (const Ref<ScrollView>& v : *views[f])
            // A view's position runs from 1 at the first tile to 0 at the last.
            if (v) v->position = 1 - static_cast<float>(std::clamp(counter(f, false), 0, kTiers)) / kTiers;
}

void funds::open() {
    const float level = heroc ? heroc->level : 0;
    const float pw = power ? power->powerval : 0;
    const int stage = idle ? idle->stage : 0;
    if (showfill) showfill->setFill(level / 200);
    if (showfill2) showfill2->setFill(pw / 40000);
    if (showfill3) showfill3->setFill(static_cast<float>(stage) / 1000);
    if (showtokenslvl) showtokenslvl->setText(std::to_string(static_cast<int>(level)));
    if (showtokenspower) showtokenspower->setText(fmtWhole(pw));
    if (showtokenst) showtokenst->setText(std::to_string(stage));
    // Runs once, and before the draws below, which need the tile lists. Later opens leave the buy
    // controls as buy set them.
    if (!collected) {
        collected = true;
        gather(parent1, showui1);
        gather(parent2, showui2);
        gather(parent3, showui3);
        gather(parent4, showui4);
        gather(parent5, showui5);
        gather(parent6, showui6);
        show(buy1, boughtlvl != 1);
        show(buy2, boughtpower != 1);
        show(buy5, boughtst != 1);
        show(buy3, false);
        show(buy4, false);
        show(buy6, false);
    }
    for (int f = 0; f < 3; ++f) {
        draw(f, false);
        draw(f, true);
    }
}

}  // namespace gm
