/*
 * Reads the season board for three uses: the ranking screen, the player's own standing and the
 * season payout. Each read raises the wait panel and lowers it when the reply arrives. The first
 * two share the snapshot in saved and the countdown in counter, so a standing read also serves the
 * ranking screen for a while. The payout reads its own data and hands it to the derived class
 * through paid.
 */
#include "coop/seasonboard.h"

#include "core/database.h"
#include "core/pathseg.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "progression/missions.h"
#include "social/ranking.h"

namespace gm {

namespace {

std::string entry(const std::vector<std::string>& list, size_t i) { return i < list.size() ? list[i] : std::string(); }

}  // namespace

std::string seasonboard::uid() const { return server ? server->stringo[0] : std::string(); }
std::string seasonboard::text(int n) const { return yget ? yget->gettext(n) : std::string(); }
int seasonboard::season() const { return mission ? mission->currentseason : 0; }
// The order is ascending, so the last entries are the highest values.
Query seasonboard::top(int s) const { return board(s).orderByChild("value").limitToLast(kTop); }

void seasonboard::setlabel(size_t i, const std::string& t) {
    if (i < shows.size() && shows[i]) shows[i]->setText(t);
}

void seasonboard::showreward(size_t i, const std::string& label, size_t bg, size_t icon) {
    if (i >= rews.size()) return;
    tile& t = rews[i];
    if (t.label) t.label->setText(label);
    if (inv && t.bg) t.bg->sprite = entry(inv->bgs, bg);
    if (inv && t.icon) t.icon->sprite = entry(inv->pics, icon);
    show(t.object);
}

void seasonboard::rankingz() {
    if (ranking && ranking->sm.empty()) ranking->gather();
    if (counter > 0) {
        if (ranking) ranking->shows(saved);
        return;
    }
    const int id = raisewait();
    // The countdown starts with the request, not the reply, so reopening the screen meanwhile
    // sends no second read.
    counter = kGuard;
    top(season()).get(self().safe([this, id](const DbResult& r, const Snapshot& s) {
        // lowerwait stands first in the test so that it also runs for a failed read.
        if (!lowerwait(id) || !r.completed()) return;
        saved = s;
        if (ranking) ranking->shows(saved);
    }));
}

void seasonboard::readstanding(int s) {
    const int id = raisewait();
    top(s).get(self().safe([this, id](const DbResult& r, const Snapshot& b) {
        if (!lowerwait(id) || !r.completed()) return;
        counter = kGuard;
        saved = b;
        if (b.childCount() == 0) return;
        const int rank = boardrank(b, uid());
        // A rank of 0 or less means the player is not among the entries read.
        rankline(rank > 0 ? text(1005) + std::to_string(rank) : "??");
        const std::vector<int>& a = tiers.at(rank);
        if (a.size() >= 2) {
            setlabel(1, amount(a[0]));
            setlabel(2, amount(a[1]));
        }
    }));
}

void seasonboard::payseason(int s) {
    const std::string me = uid();
    if (me.empty()) return;
    // A retry starts over with the own entry, even when only the second read failed, so both
    // snapshots come from one try.
    auto again = [this, s] { self().invoke("payout", kRetry, [this, s] { payseason(s); }); };
    const int id = raisewait();
    childseg(board(s), me).get(self().safe([this, id, s, again](const DbResult& r, const Snapshot& own) {
        // The result is ignored here, unlike in the screen reads: a payout continues whatever
        // lowerwait answers.
        lowerwait(id);
        if (!r.completed()) {
            again();
            return;
        }
        // Without a score there is nothing to pay, and no retry is set.
        if (!own.hasChild("value")) return;
        const int id2 = raisewait();
        top(s).get(self().safe([this, id2, own, again](const DbResult& rr, const Snapshot& b) {
            lowerwait(id2);
            if (!rr.completed()) {
                again();
                return;
            }
            paid(own, b);
        }));
    }));
}

}  // namespace gm
