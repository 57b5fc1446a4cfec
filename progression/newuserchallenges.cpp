/*
 * Runs a chain of steps in which currentvalue is the position and condition tells whether that
 * step can be claimed. Event steps become claimable through challengehook(), state steps when
 * go2() finds their goal reached. getreward() pays the step, advances the chain and calls go2()
 * again, so a goal reached long ago is claimable at once. go2() also remembers what it drew, which
 * markermade() applies to markers built afterwards.
 */
#include "progression/newuserchallenges.h"

#include <algorithm>

#include "core/database.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "gear/smallhero.h"
#include "heroes/power.h"
#include "modes/idle/idlebattle.h"
#include "modes/idle/idlestuff.h"
#include "modes/idle/journey.h"
#include "modes/ladders/tower.h"
#include "modes/ladders/training.h"
#include "progression/rewardcounter.h"
#include "progression/update.h"
#include "shops/Purchaser.h"

namespace gm {

namespace {
constexpr int kUpdateDays = 14;     // post-update calendar finished above this
constexpr int kTrainingTop = 24;    // training finished above this
}  // namespace

void newuserchallenges::save(const std::string& key, double value) {
    if (data) data->sendnormaldata(key, value);
}

void newuserchallenges::startstrip() {
    // A view's position runs from 1 at the first marker to 0 at the last.
    if (scr) scr->position = 1 - std::clamp(currentvalue, 0.0f, static_cast<float>(kSteps)) / kSteps;
}

void newuserchallenges::challengehook(int t) {
    // The finished chain (step 40) has no step left to meet.
    if (t < 0 || t >= kSteps || currentvalue != static_cast<float>(t) || condition != 0) return;
    condition = 1;
    save("condition", condition);
    notf();
}

void newuserchallenges::notf() {
    const bool calendardone = update && update->index > kUpdateDays;
    const bool trainingdone = train && train->trainindex > kTrainingTop;
    // The icon goes away when the calendar, the training and this chain are all finished. A
    // missing update or train reference counts as unfinished and keeps it visible.
    if (calendardone && trainingdone && currentvalue >= kSteps) show(icon, false);
    if (condition == 1) {
        show(notfi);
        show(notfi2);
    }
}

void newuserchallenges::drawmarker(size_t i) {
    if (i >= sm.made.size() || !sm.made[i]) return;
    smallhero& m = *sm.made[i];
    const int n = static_cast<int>(i);
    const bool claimable = n == drawnstep_ && drawnclaim_;
    show(m.cancelo, n < drawnstep_);
    show(m.heroob, claimable);
    // Passed markers and those still ahead share the `claimed` picture; the current marker gets
    // `claim` once its step is met.
    if (Image* pic = m.object().get<Image>()) pic->sprite = claimable ? claim : claimed;
}

void newuserchallenges::markermade(smallhero& cell) {
    sm.made.emplace_back(cell);
    // Before the first go2() there is no draw to copy, and the new marker is left as built until
    // that call reaches it.
    if (drawn_) drawmarker(sm.made.size() - 1);
}

bool newuserchallenges::statemet(const step& s) const {
    if (s.source == "idle") return idle && idle->stage >= s.value;
    if (s.source == "power") return power && power->powerval >= static_cast<float>(s.value);
    if (s.source == "level") return heroc && heroc->level >= static_cast<float>(s.value);
    if (s.source == "tower") return tower && tower->stage >= s.value;
    // The journey must match exactly, unlike the other sources, where going past the goal also
    // counts.
    if (s.source == "journey") return data && data->journey && data->journey->joruneystarted == s.value;
    // Event steps have an empty source and end here, which leaves them to challengehook().
    return false;
}

void newuserchallenges::go2() {
    show(notfi, false);
    show(notfi2, false);
    const int s = current();
    // Testing while condition is 0 avoids saving a met step again on each redraw. The range check
    // covers the finished chain, whose position lies past the last step.
    if (condition == 0 && s >= 0 && s < static_cast<int>(steps.size()) &&
        statemet(steps[static_cast<size_t>(s)])) {
        condition = 1;
        save("condition", condition);
    }
    drawn_ = true;
    drawnstep_ = s;
    drawnclaim_ = condition == 1;
    for (size_t i = 0; i < sm.made.size(); ++i) drawmarker(i);
    // A met step counts as filled before it is claimed: step 10 gives 10 / 40 = 0.25, and 11 / 40
    // = 0.275 once met.
    if (fillz) fillz->setFill((currentvalue + condition) / kSteps);
    if (condition == 1) {
        show(notfi);
        show(notfi2);
    }
}

void newuserchallenges::getreward() {
    // condition is cleared below, so a second press returns here unless go2() has found the next
    // step already met.
    if (condition != 1) return;
    const int s = current();
    if (s >= 0 && s < static_cast<int>(steps.size())) {
        for (const reward& r : steps[static_cast<size_t>(s)].rewards) {
            if (r.key == "minuteenergy") {
                // Moves the stored idle stamp back, so the next accrual credits the time.
                if (data && data->idlestuff) {
                    data->idlestuff->minuteenergy += static_cast<float>(r.amount);
                    save("minuteenergy", data->idlestuff->minuteenergy);
                }
            } else if (r.key == "vip") {
                if (purch) {
                    purch->vip += r.amount;
                    if (heroc) heroc->updtvip();
                    save("vip", purch->vip);
                }
            } else if (inv) {
                if (int* c = rewardcounter(*inv, r.key)) {
                    *c += r.amount;
                    save(r.key, *c);
                }
            }
        }
    }
    condition = 0;
    if (claimaud) claimaud->play();
    currentvalue += 1;
    save("currentvalue", currentvalue);
    save("condition", condition);
    // Has to follow the advance, because go2() tests the step currentvalue now points to and may
    // set and save condition as 1 again.
    go2();
}

}  // namespace gm
