/*
 * Small helpers for modes that repeat runs and show rewards; the visibility of auto_ is itself the
 * auto-repeat switch, and missing references are skipped.
 */
#include "modes/idle/resourcemode.h"

#include "core/database.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "modes/idle/resourcerun.h"

namespace gm {

// A repeat already scheduled is not unscheduled here; mines::next, for one, finds auto_ hidden
// when it fires and returns.
void resourcemode::cancel() {
    show(auto_, false);
    show(ban, false);
}

void resourcemode::autoon() { show(auto_); }

std::string resourcemode::text(int n) const { return yget ? yget->gettext(n) : std::string(); }

void resourcemode::save(const std::string& key, double value) {
    if (data) data->sendnormaldata(key, value);
}

void resourcemode::showenergy() {
    if (showres && inv) showres->setText(std::to_string(inv->benergy));
}

void singlerun::next2() { resourcerun::clearwin(bm.get()); }

void singlerun::showreward(int amount, int frame, int icon) {
    if (rewamount) rewamount->setText(std::to_string(amount));
    // A picture number past the end of the list leaves the old sprite in place.
    if (rewframe && inv && frame < static_cast<int>(inv->bgs.size())) rewframe->sprite = inv->bgs[static_cast<size_t>(frame)];
    if (rewicon && inv && icon < static_cast<int>(inv->pics.size())) rewicon->sprite = inv->pics[static_cast<size_t>(icon)];
}

}  // namespace gm
