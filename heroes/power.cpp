/*
 * Recomputes one float from the placed heroes and spreads a change of it to the screen, the server
 * and the listeners. start() sets the baseline in powerval; calcpower() compares a fresh compute()
 * with it and stops early when the two are equal. Past that point showchange() runs the pop-up,
 * sendboard() writes the ranking entry, and the other components are told last, when powerval is
 * already new.
 */
#include "heroes/power.h"

#include "battle/battlesys.h"
#include "core/checko.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "core/herochoice.h"
#include "core/pathseg.h"
#include "core/records.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "gear/items.h"
#include "heroes/awakenstuff.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "heroes/mainhero.h"
#include "platform/engine.h"
#include "platform/format.h"

namespace gm {

namespace {
constexpr int kPowerLabel = 1069;    // "Power: "
constexpr int kPowerChange = 1090;   // "Power"
}  // namespace

float power::lineuppower(std::span<const int> lineupindex, const gm::heroinv& roster,
                         std::span<const Ref<hero>> templates) {
    float sum = 0;
    for (int s : lineupindex) {
        // Also protects the roster arrays below, which are indexed by this slot without another
        // check.
        if (s < 0 || s >= heroinv::slots) continue;
        const int kind = roster.heroesindex[s];
        if (kind < 0 || kind >= static_cast<int>(templates.size())) continue;
        const hero* t = templates[kind].get();
        if (!t) continue;
        const int lvl = roster.heroeslvl[s];
        // Order matters in floats: health, attack, defence, speed, summed one by one.
        const struct {
            float base;
            int itemlvl;
            float weight;
        } stats[] = {
            {t->maxhealth, roster.eq1[s], 0.1f},
            {t->dmg, roster.eq2[s], 0.2f},
            {t->defence, roster.eq3[s], 0.3f},
            {t->speed, roster.eq4[s], 0.18f},
        };
        // k serves twice, as the row in stats and as the stat number handed to items::getstats, so
        // the rows can't be reordered alone. A health of 1000 adds 100 to the sum, an attack of
        // 1000 adds 200.
        for (int k = 0; k < 4; ++k) {
            const float stat = mainhero::herostat(stats[k].base, lvl, items::getstats(k, stats[k].itemlvl));
            sum = sum + stat * stats[k].weight;
        }
    }
    return sum;
}

std::string power::text(int n) const { return yget ? yget->gettext(n) : std::string(); }

float power::compute() const {
    if (!heroinv || !lineup) return 0;
    // Static, so the span returned over it stays valid. Without bm no kind has a template and the
    // power is 0.
    static const std::vector<Ref<hero>> none;
    return lineuppower(lineup->lineupindex, *heroinv, bm ? std::span<const Ref<hero>>(bm->herotemplates) : none);
}

void power::start() {
    reference = engine().db();
    powerval = compute();
    if (showpower) showpower->setText(text(kPowerLabel) + fmtWhole(powerval));
}

void power::calcpower() {
    const float old = powerval;
    powerval = compute();
    // Comes before the equality test, so a finished pop-up's total is dropped even when nothing
    // changed. While the pop-up plays the total carries on: 500 to 530 shows +30, and a drop to
    // 520 during it shows +20.
    if (!ani || !ani->isPlaying()) addtion = 0;
    if (powerval == old) return;
    if (ani && ani->isPlaying()) ani->stop();
    addtion = addtion + (powerval - old);
    showchange();

    // One integer for the board, the notices and the profile, with halves going to the even
    // neighbour: 2500.5 becomes 2500.
    const int p = roundHalfEven(powerval);
    // Below tutorial state 3 the ranking entry and its notice are skipped; the profile and the
    // remaining hooks still get the change.
    if (heroc && heroc->tutorailstate >= 3) {
        sendboard(p);
        if (data) data->notices.post(PowerRanked{p});
    }
    if (awakenstuff) awakenstuff->checktitles();
    if (data) data->sendlvl("power", p);
    if (showpower) showpower->setText(text(kPowerLabel) + fmtWhole(powerval));
    if (data && data->checko) data->checko->sendpower();
    if (data) data->notices.post(PowerChanged{});
}

void power::showchange() {
    // Changes strictly between -1 and 1 count as neither gain nor loss: they read +0 and take the
    // gain colour and icon. A loss gets no sign added here, since the negative number brings its
    // own.
    const bool loss = addtion <= -1;
    std::string change = text(kPowerChange);
    if (addtion >= 1)
        change += " +" + fmtWhole(addtion);
    else if (loss)
        change += " " + fmtWhole(addtion);
    else
        change += " +0";
    if (showf && frames.size() > (loss ? 1u : 0u)) showf->sprite = frames[loss ? 1 : 0];
    if (powertxt) {
        powertxt->color = loss ? two : one;
        powertxt->setText(change);
    }
    if (ani) {
        // The pop-up's object is activated first so that the animation has an active object to
        // play on.
        ani->object().setActive(true);
        ani->play();
    }
}

// Three separate writes, not awaited: value, name, picture.
void power::sendboard(int value) {
    if (!reference) reference = engine().db();   // a change before the first computation
    if (!data || !data->server || !data->inventory || !heroc) return;
    const std::string& uid = data->server->stringo[0];
    if (uid.empty()) return;
    const DbRef entry = childseg(reference->child("serverXs").child(data->inventory->servername).child("power"), uid);
    entry.child("value").set(Json(value));
    entry.child("name").set(Json(heroc->playername));
    entry.child("prof").set(Json(heroc->profilepic));
}

}  // namespace gm
