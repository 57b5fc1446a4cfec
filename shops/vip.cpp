/*
 * Compares the player's VIP points with the packs' thresholds to show, claim and flag packs.
 * vippacks is both the number of packs claimed and the zero-based place of the next one. A claim
 * raises it and then runs open and notf, so the controls and the red dot move on to the next pack.
 */
#include "shops/vip.h"

#include "core/counters.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "shops/Purchaser.h"
#include "shops/trade.h"

namespace gm {

// Copies the thresholds once; a later change to packpoints has no effect while reqs is filled.
void vip::makereqs() {
    if (!reqs.empty()) return;
    reqs = packpoints;
}

int vip::points() const { return purch ? purch->vip : 0; }

void vip::save(const std::string& key, int value) {
    if (data) data->sendnormaldata(key, value);
}

void vip::notf() {
    makereqs();
    // After the tenth claim vippacks is 10, past the last of ten thresholds, so the dot goes out.
    const bool next = vippacks >= 0 && vippacks < static_cast<int>(reqs.size()) &&
                      points() >= reqs[static_cast<size_t>(vippacks)];
    show(notobf, next);
}

void vip::open() {
    makereqs();
    for (int i = 0; i < kPacks; ++i) {
        const size_t at = static_cast<size_t>(i);
        const bool reached = at < reqs.size() && points() >= reqs[at];
        claims.set(at, i == vippacks && reached);
        claimed.set(at, i < vippacks);
    }
    if (showcrowns) showcrowns->setText(std::to_string(points()));
}

void vip::claim(int k) {
    makereqs();
    const size_t at = static_cast<size_t>(k - 1);
    if (at >= reqs.size() || points() < reqs[at]) return;
    if (claimaud) claimaud->play();
    database::group together(data.get());
    if (inv && at < packgoods.size()) {
        for (const auto& [key, amount] : packgoods[at])
            if (int* c = walletcounter(*inv, key)) addto(*c, amount);
        // Saving waits until all goods are added, so a counter listed twice is written with its
        // final total.
        for (const auto& [key, amount] : packgoods[at])
            if (int* c = walletcounter(*inv, key)) save(key, *c);
    }
    if (heroc) {
        if (at < heroc->profs.size()) heroc->profs[at] = 1;
        if (at < heroc->frames.size()) heroc->frames[at] = 1;
    }
    save("profs" + std::to_string(k - 1), 1);
    save("frames" + std::to_string(k - 1), 1);
    ++vippacks;
    save("vippacks", vippacks);
    open();
    notf();
}

void vip::start() {
    makereqs();
    if (!heroc) return;
    // Levels 2..10 lift picture locks 1..9; picture 0 and the frames come with the packs.
    for (size_t i = 1; i < reqs.size() && i < heroc->profs.size(); ++i) {
        // Pictures already unlocked are passed over and not saved again. With points for the first
        // four levels, pictures 1 to 3 are lifted.
        if (points() < reqs[i] || heroc->profs[i] != 0) continue;
        heroc->profs[i] = 1;
        save("profs" + std::to_string(i), 1);
    }
}

}  // namespace gm
