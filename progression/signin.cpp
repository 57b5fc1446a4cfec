/*
 * Runs two separate claims on one panel: a calendar reward and a VIP bonus, each blocked by its
 * own flag once taken. claimf() pays the current step, marks its cell and moves index on,
 * returning to 0 after the last step. claimvip() pays the row that viplevel() picks from the VIP
 * points, and open() shows that row. Cell marks are kept in marks_ as well as on the cells, so
 * drawmade() can apply them to cells built later.
 */
#include "progression/signin.h"

#include <algorithm>

#include "core/database.h"
#include "core/gamenotices.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "gear/smallhero.h"
#include "progression/rewardcounter.h"
#include "shops/Purchaser.h"

namespace gm {

namespace {
constexpr int kVipFrom = 20;       // below this there is no VIP bonus
}  // namespace

// Counts rows from the start until one is out of reach, so viprows must be sorted by rising
// `from`. The level is one more than the row's index: with rows from 20, 50 and 100, 60 points
// give level 2, stored at index 1.
int signin::viplevel(int points) const {
    int lvl = 0;
    while (lvl < static_cast<int>(viprows.size()) && points >= viprows[static_cast<size_t>(lvl)].from) ++lvl;
    return lvl;
}

void signin::save(const std::string& key, int value) {
    if (data) data->sendnormaldata(key, value);
}

void signin::playsound() {
    if (aud) aud->play();
}

// A stored step outside the cycle (a damaged record) continues the cycle instead of
// reading past the reward table.
int signin::step() const { return ((index % kDays) + kDays) % kDays; }

void signin::collect() {
    if (parent) collected_ = true;
}

void signin::mark(size_t cell, bool on) {
    // New entries start at -1, so drawmade() leaves cells alone that no one has marked on or off.
    if (marks_.size() <= cell) marks_.resize(cell + 1, -1);
    marks_[cell] = on ? 1 : 0;
    const std::vector<Ref<smallhero>>& cells = sm.made;
    if (cell < cells.size() && cells[cell]) show(cells[cell]->heroob, on);
}

void signin::markcells() {
    if (!collected_) return;
    const int reached = step();
    // Cells before the step are claimed: at step 5, cells 0 to 4 are marked and the rest cleared.
    for (int i = 0; i < kDays; ++i) mark(static_cast<size_t>(i), i < reached);
}

void signin::drawmade() {
    const std::vector<Ref<smallhero>>& cells = sm.made;
    for (size_t i = 0; i < cells.size() && i < marks_.size(); ++i)
        if (cells[i] && marks_[i] >= 0) show(cells[i]->heroob, marks_[i] == 1);
}

void signin::start() {
    if (purch && purch->vip >= kVipFrom) show(vipz);
    collect();
    markcells();
}

void signin::openzz() {
    const bool taken = claimedz != 0;
    show(cz, taken);
    show(claimedob, taken);
    show(claimob, !taken);
    show(notfi, !taken);

    // An account below the VIP threshold sees the same objects as one that has already claimed,
    // since both fall under !offered.
    const bool offered = claimedzvip == 0 && purch && purch->vip >= kVipFrom;
    show(notfi2, offered);
    show(claimobvip, offered);
    show(czvip, !offered);
    show(claimedobvip, !offered);
}

void signin::claimf() {
    if (claimedz != 0) return;
    // Taken before index moves, because the reward and the marked cell both belong to the step
    // being claimed.
    const int s = step();
    if (inv && s < static_cast<int>(calendar.size())) {
        const reward& r = calendar[static_cast<size_t>(s)];
        if (int* counter = rewardcounter(*inv, r.key)) {
            *counter += r.amount;
            save(r.key, *counter);
        }
    }
    // A claim can come before start(), and without this the mark would be skipped.
    collect();
    if (collected_ && s < kDays) mark(static_cast<size_t>(s), true);
    // After step 19 the index returns to 0, yet the full row of marks stays until markcells() runs
    // again and clears it for the new cycle.
    index = s + 1 == kDays ? 0 : s + 1;
    claimedz = 1;
    save("signinclaimed", claimedz);
    save("signin", index);

    show(cz);
    show(claimedob);
    show(claimob, false);
    show(notfi, false);
    playsound();

    if (data) data->notices.post(SignInClaimed{});
    if (inv) {
        inv->benergy += claimenergy;
        save("benergy", inv->benergy);
    }
}

void signin::claimvip() {
    if (claimedzvip != 0) return;
    claimedzvip = 1;
    save("claimedzvip", claimedzvip);

    const int lvl = purch ? viplevel(purch->vip) : 0;
    if (lvl > 0 && inv) {
        const viprow& row = viprows[static_cast<size_t>(lvl - 1)];
        // The counters are saved in a second pass, after all amounts are added, so two columns
        // naming the same counter both save the final total.
        std::vector<int*> paid(vipcolumns.size(), nullptr);
        for (size_t c = 0; c < vipcolumns.size() && c < row.amounts.size(); ++c) {
            if (row.amounts[c] <= 0) continue;
            paid[c] = rewardcounter(*inv, vipcolumns[c]);
            if (paid[c]) *paid[c] += row.amounts[c];
        }
        for (size_t c = 0; c < paid.size(); ++c)
            if (paid[c]) save(vipcolumns[c], *paid[c]);
    }

    show(notfi2, false);
    playsound();
    show(czvip);
    show(claimedobvip);
    show(claimobvip, false);
}

void signin::open() {
    // An empty table has to stop here, because the level is raised to at least 1 below and would
    // index a row that doesn't exist.
    if (!purch || purch->vip < 0 || viprows.empty()) return;
    // The lowest row stands for every count below its band too.
    const int lvl = std::max(1, viplevel(purch->vip));
    const viprow& row = viprows[static_cast<size_t>(lvl - 1)];
    std::string heading = "VIP " + std::to_string(lvl);
    if (lvl < 9 && yget) heading += yget->gettext(1074);
    if (showvip) showvip->setText(heading);

    size_t shown = 0;
    for (int amount : row.amounts) {
        // Columns that pay nothing are skipped and the rest move up: amounts 100, 0, 5 fill the
        // first two labels.
        if (amount <= 0) continue;
        if (shown < showtxts.size() && showtxts[shown]) showtxts[shown]->setText(std::to_string(amount));
        ++shown;
    }
    // The first three cells are not toggled here. With five paying columns, rews[0] and rews[1]
    // show (5 > 3, 5 > 4) and rews[2] is hidden.
    for (size_t j = 0; j < rews.size(); ++j) show(rews[j], shown > 3 + j);
}

}  // namespace gm
