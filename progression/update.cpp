/*
 * Runs a reward calendar of kDays steps, in which index is the next day to pay and claimedz tells
 * that today's reward is taken. start and open draw the marks and controls from these two values;
 * claimf checks them, pays the wallet, hero and VIP parts in that order, then moves both on and
 * saves them.
 */
#include "progression/update.h"

#include <algorithm>

#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"
#include "modes/ladders/training.h"
#include "progression/newuserchallenges.h"
#include "progression/rewardcounter.h"
#include "shops/Purchaser.h"

namespace gm {

namespace {
constexpr int kRosterFull = 49;      // a hero day needs getcount() at or below this
constexpr float kChainDone = 40;     // the new-player chain's last step reached
constexpr int kTrainingDone = 25;    // every training stage cleared
}  // namespace

void update::save(const std::string& key, int value) {
    if (data) data->sendnormaldata(key, value);
}

void update::start() {
    // With index 3, cells 0, 1 and 2 show as claimed.
    for (size_t i = 0; i < locked.size(); ++i) locked.set(i, static_cast<int>(i) < index);
}

void update::open() {
    const bool chaindone = data && data->newuserchallenges && data->newuserchallenges->currentvalue >= kChainDone;
    if (index >= kDays && chaindone && train && train->trainindex >= kTrainingDone) show(bigboss, false);

    const bool open = claimedz == 0;
    claimob.set(0, open);
    show(notfi, open);
    show(notfi2, open);
    claimedob.set(0, !open);
}

void update::claimf() {
    if (claimedz != 0 || index >= kDays) return;
    // A damaged record below the first day starts at the first day.
    const int d = std::max(index, 0);
    if (d >= static_cast<int>(days.size())) return;
    const day& today = days[static_cast<size_t>(d)];
    // Tested before anything is paid, so a full roster leaves the day unclaimed and it can be
    // tried again once there is room.
    if (today.hero >= 0 && heroinv && heroinv->getcount() > kRosterFull) {
        if (main) showmessage(main->error, yget ? yget->gettext(1071) : std::string());
        return;
    }

    // A key for which rewardcounter gives no counter is passed over; a match is raised in place
    // and its new total saved.
    if (inv)
        for (const payment& p : today.pay)
            if (int* counter = rewardcounter(*inv, p.key)) {
                *counter += p.amount;
                save(p.key, *counter);
            }
    if (today.hero >= 0 && heroinv) heroinv->addhero(today.hero);
    if (today.vip > 0 && purch) {
        purch->vip += today.vip;
        if (heroc) heroc->updtvip();
        save("vip", purch->vip);
    }

    locked.set(static_cast<size_t>(d), true);
    show(notfi, false);
    show(notfi2, false);
    claimob.set(0, false);
    claimedob.set(0, true);
    if (aud) aud->play();

    // Built from the clamped d, so a stored -3 pays day 0 and moves on to 1.
    index = d + 1;
    claimedz = 1;
    save("updatecl", claimedz);
    save("updatesign", index);
}

}  // namespace gm
