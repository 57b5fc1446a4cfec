// The idle-rewards screen: collecting the counters, the uncollected panel, the rate
// table, and the reminder notification.
#include <cmath>
#include <limits>
#include <utility>

#include "core/counters.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"
#include "modes/idle/idlestuff.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "shops/Purchaser.h"

namespace gm {

namespace {

constexpr int kExperience = 2;   // the counter paid into the account experience
constexpr int kMinutesText = 1087;
// In seconds, as it is added to the clock's epoch time.
constexpr int64_t kDay = 24 * 60 * 60;

// The position is the counter's number: this list, kWallet in targetcounter() and the stored idles
// keys must keep the same order, or a counter would be added to one wallet field and saved under
// another's key.
constexpr const char* kTargets[idlestuff::kCounters] = {
    "diamonds", "gold",   "exp",    "book1",  "bdiamonds", "upstar", "benergy", "bookattk", "bookhp",
    "bookdef",  "bookspd", "quartz", "ores", "book2",     "upform", "lava",    "magma"};

// Rounds down for negative x too: fl(-1, 5) is -1, where whole division would give 0.
int fl(int x, int k) { return static_cast<int>(std::floor(static_cast<double>(x) / k)); }

// The writes of one collect, in order, go out as one update: the rewards and the emptied
// counters are stored together or not at all, so that a lost write cannot pay twice.
void send(database* data, const std::vector<std::pair<std::string, double>>& writes) {
    if (!data || writes.empty()) return;
    // The group lasts until the function returns, so it has to be declared before the loop whose
    // writes it joins.
    database::group together(data);
    for (const auto& [key, value] : writes) data->sendnormaldata(key, value);
}

}  // namespace

// An index outside the counters gives an empty string instead of reading past the table.
const char* idlestuff::target(int i) { return i >= 0 && i < kCounters ? kTargets[i] : ""; }

std::string idlestuff::text(int n) const { return yget ? yget->gettext(n) : std::string(); }

int* idlestuff::targetcounter(int i) {
    // Counter 2 pays into the account experience, not the wallet.
    static constexpr int inventory::*kWallet[kCounters] = {
        &inventory::diamonds, &inventory::gold,     nullptr,           &inventory::book1,  &inventory::bdiamonds,
        &inventory::upstar,   &inventory::benergy,  &inventory::bookattk, &inventory::bookhp, &inventory::bookdef,
        &inventory::bookspd,  &inventory::quartz,   &inventory::ores,  &inventory::book2,  &inventory::upform,
        &inventory::lava,     &inventory::magma};
    // Null means that there is no wallet field to pay: no inventory, a bad index, or the
    // experience counter, whose entry in the table is null.
    if (!inv || i < 0 || i >= kCounters || !kWallet[i]) return nullptr;
    return &(inv.get()->*kWallet[i]);
}

// Works in two passes over the counters, first the payments and then the zeroes, and gathers the
// writes in a list so that send() can put them out together.
void idlestuff::collect() {
    std::vector<std::pair<std::string, double>> writes;
    for (int i = 0; i < kCounters; ++i) {
        const int c = idles[static_cast<size_t>(i)];
        if (c < 1) continue;
        if (i == kExperience) {
            if (!heroc) continue;
            heroc->exp += static_cast<float>(c);
            writes.emplace_back("exp", heroc->exp);
        } else if (int* t = targetcounter(i)) {
            addto(*t, c);
            // The stored value is the wallet's total after the addition, not the amount collected.
            writes.emplace_back(kTargets[i], *t);
        }
    }
    for (int i = 0; i < kCounters; ++i) {
        int& c = idles[static_cast<size_t>(i)];
        if (c < 1) continue;
        c = 0;
        writes.emplace_back("idles" + std::to_string(i), 0);
    }
    send(data.get(), writes);
    // The counters are 0 by now, so this redraw hides their rows. The level check follows because
    // it needs the new experience.
    openuis();
    if (heroc) heroc->checklvlup();
}

// A row is visible only while its counter is above 0. The two lists are scene data and may differ
// in length, so each is checked against its own size.
void idlestuff::openuis() {
    for (size_t i = 0; i < obs.size() && i < idles.size(); ++i) {
        const int c = idles[i];
        show(obs[i], c > 0);
        if (c > 0 && i < shows.size() && shows[i]) shows[i]->setText("x" + std::to_string(c));
    }
}

void idlestuff::open() {
    const float v = vipfactor(purch ? purch->vip : 0);
    // Without an idle battle the table uses stage 1, the same fallback as the accrual.
    const int s = idle ? idle->stage : 1;
    const std::string min = text(kMinutesText);
    const auto pct = [](int p) { return fmtWhole(p) + "%"; };
    const char* quartz = s <= 1400 ? "10 /10 " : s <= 2800 ? "15 /10 " : "20 /10 ";
    const char* lava = s <= 1400 ? "1 /10 " : s <= 2800 ? "5 /10 " : "10 /10 ";
    // Rows stand in counter order. The stage formulas here repeat those in Upd() and must change
    // with them. For gold at stage 51 with 1500 VIP points, goldrate is 2 * 4 + 20 = 28, and 28 *
    // 1.25 shows as 35.
    const std::string rows[kCounters] = {
        "10 /10" + min,
        fmtWhole(v * static_cast<float>(goldrate(s))) + " /10 " + min,
        fmtWhole(v * static_cast<float>(exprate(s))) + " /10 " + min,
        "5%",
        "5%",
        pct(fl(s, 150) + 1),
        "10%",
        pct(fl(s, 40) + 5),
        pct(fl(s, 40) + 5),
        pct(fl(s, 40) + 5),
        pct(fl(s, 40) + 5),
        quartz + min,
        pct(fl(s, 50) + 5),
        "4%",
        "3%",
        lava + min,
        pct(fl(s, 100) + 1),
    };
    for (size_t i = 0; i < showamrate.size() && i < kCounters; ++i)
        if (showamrate[i]) showamrate[i]->setText(rows[i]);
}

// Everything scheduled is cancelled first, so repeated calls leave one reminder, a day after the
// latest call. cancelAll() is not limited to kReminderId, so other scheduled notifications would
// go with it.
void idlestuff::notf() {
    Notifications& n = engine().notifications();
    n.registerChannel(channel);
    n.cancelAll();
    n.schedule({kReminderId, channel.id, remindtitle, remindtext, fromEpoch(engine().clock().nowEpoch() + kDay)});
}

}  // namespace gm
