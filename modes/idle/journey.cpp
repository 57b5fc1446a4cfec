/*
 * Runs a timed journey that turns stored time into rewards and pays them out at its end. Time
 * arrives in jtime as ten-minute units, from the idle accrual or from speedup(), and calc() trades
 * each full hour of it for one rolled reward, held in a slot of jrews. When no hours are left,
 * calc() calls giverew(), which moves the slots into the inventory and ends the journey.
 * joruneystarted is 1 while a journey runs and decides what calc() and redraw() do. Changes that
 * belong together are sent inside one database group, and calc() ends by redrawing the screen.
 */
#include "modes/idle/journey.h"

#include <array>
#include <cmath>

#include "battle/battlesys.h"
#include "battle/effects.h"
#include "battle/hero.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "heroes/mainhero.h"
#include "platform/engine.h"
#include "progression/rewardcounter.h"
#include "shops/Purchaser.h"

namespace gm {

namespace {

// What each slot pays, and the background of its floating reward (-1: never rolled).
struct slotpay {
    // Serves both as the name that finds the inventory counter and as the key its total is saved
    // under.
    const char* key;
    int bg;
};
// The position is the slot number that roll() returns and that the stored jrews keys carry. Moving
// an entry would pay slots already held into a different counter.
constexpr std::array<slotpay, journey::kSlots> kPays = {{
    {"diamonds", 1}, {"gold", 3},   {"ores", 2},   {"benergy", 4}, {"upstar", 5},
    {"bookattk", 2}, {"bookhp", 2}, {"bookdef", 2}, {"bookspd", 2}, {"opgold", 3},
    {"upform", 6},   {"idlez1", -1}, {"idlez2", -1}, {"idlez3", -1}, {"book1", 0},
    {"book2", 4},    {"book3", 6},  {"quartz", 5}, {"lava", 6},    {"magma", 6},
}};

// Journey lengths: days, the start bonus slots in order, the walking hero kind.
struct length {
    int days;
    // Slot numbers into kPays: 12 is idlez2 and 13 is idlez3.
    std::array<int, 2> bonus;   // -1 none
    int walker;
};
// startjourney() picks an entry by its position, while lengthof() finds it again by its days, so
// the day counts must stay distinct.
constexpr std::array<length, 4> kLengths = {{{1, {-1, -1}, 7}, {3, {12, -1}, 11}, {5, {13, -1}, 17}, {7, {13, 12}, 24}}};

const length* lengthof(int days) {
    for (const length& l : kLengths)
        if (l.days == days) return &l;
    // A day count that is not in the table, such as 0, gives null, and redraw() then shows no
    // walker.
    return nullptr;
}

}  // namespace

// Maps a number from 1 to 1000 to a slot and an amount. The limits are cumulative and tested in
// rising order, so the width of a band is its chance: 641 to 645 makes slot 9 come up 5 times in
// 1000. A roll of 700 fails the test for 670, passes the one for 750 and gives 10 of slot 14.
journey::gain journey::roll(int r, float level) {
    if (r <= 100) return {0, 100};
    if (r <= 200) return {1, 500};
    if (r <= 250) return {2, 30};
    if (r <= 325) return {3, 2};
    if (r <= 400) return {4, 2};
    if (r <= 460) return {5, 50};
    if (r <= 520) return {6, 50};
    if (r <= 580) return {7, 50};
    if (r <= 640) return {8, 50};
    if (r <= 645) return {9, 2};
    if (r <= 670) return {10, 1};
    if (r <= 750) return {14, 10};
    if (r <= 780) return {15, 4};
    if (r == 781) return {16, 1};
    // Below the level a band asks for, the roll is not lost but pays 100 of slot 0. The same holds
    // for the two bands after it.
    if (r <= 880) return level >= 50 ? gain{17, 200} : gain{0, 100};
    if (r <= 960) {
        if (level < 80) return {0, 100};
        if (level < 120) return {18, 10};
        if (level < 160) return {18, 50};
        return {18, 150};
    }
    return level >= 100 ? gain{19, 50} : gain{0, 100};
}

// Only the text shown after the number of free chances. The limits are tested from the highest
// down, so the first match is the right tier.
std::string journey::allowance(int vip) {
    if (vip >= 25000) return "/10";
    if (vip >= 15000) return "/9";
    if (vip >= 10000) return "/8";
    if (vip >= 4000) return " /7";
    if (vip >= 2500) return "/6";
    if (vip >= 400) return "/5";
    return "/4";
}

std::string journey::percent(float f) {
    // "##.#": no leading zero, one decimal shown only when it is not 0, halves away from 0.
    const long tenths = std::lround(static_cast<double>(f) * 1000.0);
    // A whole part of 0 is left empty here, and the return line puts the 0 back for values under
    // one percent. One hour of a seven-day journey is 1/168, which rounds to 6 tenths and reads
    // 0.6%, while 0.125 reads 12.5%.
    std::string s = tenths / 10 ? std::to_string(tenths / 10) : std::string();
    if (tenths % 10) s += "." + std::to_string(tenths % 10);
    return (f < 0.01f ? "0" : "") + s + "%";
}

// Leaves the hours beyond whole days: 50 becomes 2 and 48 becomes 0.
int journey::ppomvr(int h) {
    while (h > 23) h -= 24;
    return h;
}

std::string journey::text(int n) const { return yget ? yget->gettext(n) : std::string(); }

void journey::save(const std::string& key, double value) {
    if (data) data->sendnormaldata(key, value);
}

void journey::open() {
    if (showres && inv) showres->setText(std::to_string(inv->benergy));
}

void journey::startjourney(int x) {
    // A running journey cannot be replaced, as that would reset its remaining hours.
    if (joruneystarted != 0 || x < 0 || x >= static_cast<int>(kLengths.size())) return;
    if (startj) startj->play();
    const length& l = kLengths[static_cast<size_t>(x)];
    database::group together(data.get());   // the journey and its fixed rewards
    // jtimeleft counts down in hours. daysmax keeps the full length, which redraw() needs for the
    // progress and the walker.
    jtimeleft = l.days * 24;
    daysmax = l.days;
    save("daysmax", daysmax);
    for (int s : l.bonus) {
        if (s < 0) continue;
        jrews[static_cast<size_t>(s)] += 1;
        save("jrews" + std::to_string(s), jrews[static_cast<size_t>(s)]);
    }
    // Set before calc(), which would otherwise draw the screen as if no journey ran. With jtime at
    // 0, units from before the start buy no hours.
    joruneystarted = 1;
    jtime = 0;
    save("jtime", jtime);
    save("joruneystarted", joruneystarted);
    save("jtimeleft", jtimeleft);
    calc();
}

void journey::calc() {
    open();
    if (joruneystarted == 1) {
        database::group together(data.get());   // the rolled hours and, at the end, the payout
        Object* pop = nullptr;
        // speedup() sets shoz, so an hour it buys gets a floating reward. The copy is made once,
        // before the loop, and if several hours are rolled it ends up showing the last one.
        if (shoz && ani) {
            Object& t = ani->object();
            pop = &scene().instantiate(t, aprent.get());
            pop->position = t.position;
            pop->setActive(true);
            if (Animation* a = pop->get<Animation>()) a->play();
            pop->add<destroy>().arm();
            if (Object* l = pop->child("text")) l->get<Label>()->setText("1");
        }
        const float level = heroc ? heroc->level : 0;
        // Stops when the units or the hours run out. Units short of a full hour stay in jtime for
        // the next call, and with one hour left only one reward is rolled, however many units are
        // stored.
        while (jtime >= kUnitsPerHour && jtimeleft >= 1) {
            jtime -= kUnitsPerHour;
            jtimeleft -= 1;
            const gain g = roll(engine().random().rangeInclusive(1, 1000), level);
            jrews[static_cast<size_t>(g.slot)] += g.amount;
            if (pop) {
                if (Object* l = pop->child("text")) l->get<Label>()->setText(std::to_string(g.amount));
                // An index outside the picture list leaves the copy's icon as it was.
                const int n = counterindex(kPays[static_cast<size_t>(g.slot)].key);
                if (Object* i = pop->child("icon"); i && inv && n >= 0 && n < static_cast<int>(inv->pics.size()))
                    i->get<Image>()->sprite = inv->pics[static_cast<size_t>(n)];
                const int bg = kPays[static_cast<size_t>(g.slot)].bg;
                if (Object* b = pop->child("bg"); b && inv && bg >= 0 && bg < static_cast<int>(inv->bgs.size()))
                    b->get<Image>()->sprite = inv->bgs[static_cast<size_t>(bg)];
            }
        }
        for (size_t i = 0; i < jrews.size(); ++i)
            if (jrews[i] >= 1) save("jrews" + std::to_string(i), jrews[i]);
        shoz = false;
        save("jtime", jtime);
        save("jtimeleft", jtimeleft);
        if (jtimeleft <= 0) {
            if (ani) ani->stop();
            // giverew() clears joruneystarted and calls calc() again. That inner call skips this
            // block and only redraws, so the recursion ends there.
            giverew();
        }
    }
    redraw();
}

void journey::redraw() {
    // Counts the slots that hold something, not the amounts in them.
    int holding = 0;
    for (size_t i = 0; i < jrews.size(); ++i)
        if (jrews[i] >= 1) ++holding;
    if (shownum) shownum->setText(std::to_string(holding));
    if (joruneystarted != 1) {
        show(fillzo, false);
        if (showperc) showperc->setText("");
        if (showtime) showtime->setText("");
        if (fills) fills->setFill(0);
        show(rews, false);
        show(speedupob, false);
        show(speedupenergy, false);
        show(startob);
        // The walker belongs to one journey. Emptying the reference lets the next journey build
        // its own.
        if (temps) {
            scene().destroy(temps.get());
            temps = {};
        }
        return;
    }
    // 50 hours left give 2 days and 2 hours. The hour part is left out when it is 0.
    const int d = jtimeleft / 24, h = ppomvr(jtimeleft);
    std::string t;
    if (d > 0) t += std::to_string(d) + text(1104);
    if (h != 0) t += (d > 0 ? text(1105) : std::string()) + std::to_string(h) + text(1106);
    t += text(1107);
    if (showtime) showtime->setText(t);
    const float total = static_cast<float>(daysmax * 24);
    // The share of the journey already done: 54 of 72 hours left gives 0.25. A length of 0 would
    // divide by zero, so it counts as no progress.
    const float f = total > 0 ? (total - static_cast<float>(jtimeleft)) / total : 0;
    if (fills) fills->setFill(f);
    if (showperc) showperc->setText(percent(f));
    // The start control still being visible marks the first redraw of a journey, the moment to
    // swap the controls.
    if (shown(startob)) {
        show(fillzo);
        show(rews);
        show(startob, false);
    }
    // temps keeps this to one walker for each journey, although redraw() runs after every calc().
    if (!temps && stand && main && main->bm) {
        const length* l = lengthof(daysmax);
        const hero* tmpl = l ? main->bm->gettemplate(l->walker) : nullptr;
        if (tmpl && tmpl->anis().size() > 2 && tmpl->anis()[2]) {
            Object& m = scene().instantiate(*tmpl->anis()[2], stand.get());
            m.position = {};
            m.scale = {m.scale.x * 0.4f, m.scale.y * 0.4f, m.scale.z * 0.4f};
            m.setActive(true);
            temps = m;
        }
    }
    // Free chances are used up first, so the control that costs energy appears only when none are
    // left.
    if (freejchance >= 1) {
        if (showchances) showchances->setText(text(1103) + std::to_string(freejchance) + allowance(purch ? purch->vip : 0));
        show(speedupob);
        show(speedupenergy, false);
    } else {
        show(speedupenergy);
        show(speedupob, false);
    }
}

void journey::speedup() {
    // Without a journey there is no hour to speed up (its buttons are hidden then).
    if (joruneystarted != 1) return;
    // Refuses before anything is changed. Getting past this line without a free chance also proves
    // that inv exists, which is why the payment below uses it unchecked.
    if (freejchance <= 0 && (!inv || inv->benergy < kEnergy)) return showmessage(error, text(1026));
    database::group together(data.get());   // the payment and the hour it buys
    if (data) data->notices.post(JourneySpedUp{});
    if (freejchance <= 0) {
        inv->benergy -= kEnergy;
        save("benergy", inv->benergy);
    } else {
        --freejchance;
        save("freejchance", freejchance);
    }
    // A new attack starts only when the current animation has ended or is idle, so quick presses
    // do not restart it halfway.
    if (temps)
        if (Animator* a = temps->getInChildren<Animator>(); a && (a->normalizedTime() >= 1 || a->state() == "idle"))
            a->play("attack");
    if (spdaud) spdaud->play();
    // The bought hour enters as ordinary units, so it takes the same path through calc() as idle
    // time, and any part of an hour already stored is kept.
    jtime += kUnitsPerHour;
    shoz = true;
    save("jtime", jtime);
    calc();
}

// The amount is remembered as well as shown, because the cell's label may not exist yet; made()
// fills it in later. The check covers only the length of amounts, so written must be at least as
// long.
void journey::slotcells::set(size_t i, bool on, int amount) {
    cells.set(i, on);
    if (!on || i >= amounts.size()) return;
    amounts[i] = std::to_string(amount);
    written[i] = 1;
    if (i < labels.size() && labels[i]) labels[i]->setText(amounts[i]);
}

void journey::slotcells::made(size_t i, Object& cell, Label& amount) {
    cells.made(i, cell);
    // Cells may be made in any order, so the list grows to fit the index.
    if (labels.size() <= i) labels.resize(i + 1);
    labels[i] = amount;
    if (i < written.size() && written[i]) amount.setText(amounts[i]);
}

void journey::showrew() {
    for (size_t i = 0; i < jrews.size(); ++i) current.set(i, jrews[i] >= 1, jrews[i]);
}

void journey::giverew() {
    // Prevents a second payout once the journey has ended.
    if (joruneystarted != 1) return;
    show(rew);
    if (finishjourz) finishjourz->play();
    // The payout panel takes its amounts now, before the slots are emptied below.
    for (size_t i = 0; i < jrews.size(); ++i) payout.set(i, jrews[i] >= 1, jrews[i]);
    // This opens inside the group of calc(), which may itself be inside that of speedup(), so the
    // groups have to nest.
    database::group together(data.get());   // the payout and the emptied slots
    joruneystarted = 0;
    save("joruneystarted", joruneystarted);
    for (size_t i = 0; i < kPays.size(); ++i) {
        if (jrews[i] <= 0 || !inv) continue;
        if (int* c = rewardcounter(*inv, kPays[i].key)) {
            *c += jrews[i];
            save(kPays[i].key, *c);
        }
    }
    for (size_t i = 0; i < jrews.size(); ++i) {
        if (jrews[i] < 1) continue;
        jrews[i] = 0;
        save("jrews" + std::to_string(i), 0);
    }
    // With the journey marked as ended, this only refreshes the energy figure and returns the
    // screen to its start state.
    calc();
}

}  // namespace gm
