/*
 * Runs a reward track on two pieces of saved state: mileindex, the cycle, and milescl, one state
 * per step, where 0 is open, 1 is met and 2 is claimed. A check compares a mode's progress with
 * the cycle's requirement and meet() moves the step from 0 to 1; claimstep() moves it to 2 and
 * pays. When a phase's ordinary steps are all claimed, checker() opens its completion step, and
 * claim5() or claim13() pays that and advances mileindex. stater() must run before the checks, as
 * it builds the tables they read.
 */
#include "progression/milestone.h"

#include "core/database.h"
#include "core/records.h"
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"
#include "modes/ladders/ascentower.h"
#include "modes/ladders/duels.h"
#include "modes/ladders/tower.h"
#include "modes/ladders/trial.h"
#include "modes/ladders/xbattle.h"
#include "progression/rewardcounter.h"

namespace gm {

namespace {

constexpr int kEnglish = 0;
constexpr int kTurkish = 3;
constexpr int kLastPhase1 = 4;    // cycle-completion step of phase 1
constexpr int kLastPhase2 = 12;   // and of phase 2

// Past the end this gives a default value, so a short data list yields a zero formula, no rewards
// or an empty text.
template <class V>
auto item(const V& v, size_t i) -> typename V::value_type {
    return i < v.size() ? v[i] : typename V::value_type{};
}

}  // namespace

// Keeps the text even when the label is not made yet; take() then applies it, so the two calls may
// come in either order.
void milestone::latetexts::set(size_t i, const std::string& t) {
    if (text.size() <= i) text.resize(i + 1);
    text[i] = t;
    if (i < made.size() && made[i]) made[i]->setText(t);
}

void milestone::latetexts::take(size_t i, Label& l) {
    if (made.size() <= i) made.resize(i + 1);
    made[i] = l;
    if (i < text.size() && text[i]) l.setText(*text[i]);
}

// Gives 0 off the table or while it is still empty, a requirement that most progress would meet.
int milestone::at(const std::vector<int>& table, int k) {
    return k >= 0 && k < static_cast<int>(table.size()) ? table[static_cast<size_t>(k)] : 0;
}

void milestone::save(const std::string& key, int value) {
    if (data) data->sendnormaldata(key, value);
}

// Without local settings the language is English; a language other than the two, or an index off
// the list, gives an empty string.
std::string milestone::gettext(int x) const {
    const int lang = local ? local->into[7] : kEnglish;
    const std::vector<std::string>* t = lang == kEnglish ? &english : lang == kTurkish ? &turkish : nullptr;
    if (!t || x < 0 || x >= static_cast<int>(t->size())) return {};
    return (*t)[static_cast<size_t>(x)];
}

void milestone::stater() {
    for (size_t t = 0; t < 2; ++t) titels.set(t, gettext(0));
    for (size_t j = 0; j < static_cast<size_t>(kSteps); ++j) {
        claimedtexts.set(j, gettext(7));
        claimtexts.set(j, gettext(6));
    }
    // The cycle-completion rows carry the same text in both phases.
    showporgress.set(kLastPhase1, gettext(5));
    showporgress.set(kLastPhase2, gettext(5));

    std::vector<int>* tables[] = {&reqidle, &reqtower, &reqduels,  &reqmmines,  &reqdung,          &reqtrials,
                                  &reqduels2, &reqraid, &reqdarkrift, &reqxbattle, &reqascensiontower};
    for (size_t t = 0; t < std::size(tables); ++t) {
        const reqformula f = item(formulas, t);
        tables[t]->assign(kCycles, 0);
        // With per 5 and plus 10, the first cycle needs 15 and the tenth 60.
        for (int k = 0; k < kCycles; ++k) (*tables[t])[static_cast<size_t>(k)] = f.per * (k + 1) + f.plus;
    }

    if (mileindex <= 9) {
        phase1checks();
    } else {
        show(ob2);
        show(ob1, false);
        phase2checks();
    }
    // Needed even if no check met a step, because meet() refreshes only on a change and loaded
    // states have to reach the buttons.
    checker();
    // The texts need the tables, which exist only from here on.
    showui();
}

// Covers only steps whose progress can be read from a mode; the mines step needs the wave passed
// to minercheck().
void milestone::phase1checks() {
    idlecheck();
    towercheck();
    duelcheck();
}

void milestone::phase2checks() {
    trialcheck();
    duelscheck();
    xbattlecheck();
    asctcheck();
}

void milestone::checker() {
    auto allclaimed = [this](int from, int to) {
        for (int j = from; j <= to; ++j)
            if (milescl[static_cast<size_t>(j)] != 2) return false;
        return true;
    };
    // Opens only from 0, so a completion step at 2 stays claimed. The opening is not saved here,
    // as it follows from the saved steps.
    if (allclaimed(0, 3) && milescl[kLastPhase1] == 0) milescl[kLastPhase1] = 1;
    if (allclaimed(5, 11) && milescl[kLastPhase2] == 0) milescl[kLastPhase2] = 1;
    bool any = false;
    for (int s : milescl) any = any || s == 1;
    show(notf, any);
    show(notf2, any);
    for (int j = 0; j < kSteps; ++j) {
        const int s = milescl[static_cast<size_t>(j)];
        claim.set(static_cast<size_t>(j), s == 1);
        claimed.set(static_cast<size_t>(j), s != 1 && s != 0);
    }
}

void milestone::showui() {
    // Held at 9 so that the phase-1 rows keep the last cycle's requirement; a larger index would
    // read 0.
    const int e = mileindex <= 9 ? mileindex : 9;
    showporgress.set(0, gettext(1) + std::to_string(at(reqidle, e)));
    showporgress.set(1, gettext(2) + std::to_string(at(reqtower, e)));
    showporgress.set(2, gettext(3) + std::to_string(at(reqduels, e)));
    showporgress.set(3, gettext(4) + std::to_string(at(reqmmines, e)));
    const int m = mileindex;
    // These are only the amounts shown, while pay() uses the rewards data, so change both
    // together. Index 2 shows 30000, 1500, 900, 900 and 3.
    const int phase1rews[] = {10000 * (m + 1), 500 * (m + 1), 300 * (m + 1), 300 * (m + 1), m + 1};
    for (size_t j = 0; j < std::size(phase1rews); ++j) showrews.set(j, std::to_string(phase1rews[j]));
    if (m > 9) {
        const int phase2rews[] = {500 * m - 4500,   10 * m - 90, 300 * m + 300, 200 * m - 1800,
                                  10 * m - 90,      m - 9,       3000 * m - 27000};
        for (size_t j = 0; j < std::size(phase2rews); ++j)
            showrews.set(j + 5, std::to_string(phase2rews[j]));
    }
    const std::vector<int>* tables[] = {&reqdung, &reqtrials, &reqduels2, &reqraid,
                                        &reqdarkrift, &reqxbattle, &reqascensiontower};
    for (size_t i = 0; i < std::size(tables); ++i) {
        // The phase-2 tables start again at 0, so index 10 reads entry 0.
        const std::string t = phase2() ? item(phase2rows, i) + std::to_string(at(*tables[i], m - 10))
                                       : item(phase2cleared, i);
        showporgress.set(i + 5, t);
    }
}

// --- checks ---

void milestone::meet(int j, bool test) {
    // Only an open step can be met, so repeated checks neither save again nor reopen a claimed
    // step.
    int& s = milescl[static_cast<size_t>(j)];
    if (s != 0 || !test) return;
    show(notf);
    show(notf2);
    s = 1;
    checker();
    save("milescl" + std::to_string(j), 1);
}

void milestone::idlecheck() {
    // Strictly above: a requirement of 15 is met at stage 16. retest() repeats this test, so keep
    // the two alike.
    if (phase1() && idleb) meet(0, idleb->stage > at(reqidle, mileindex));
}

void milestone::towercheck() {
    if (phase1() && tower) meet(1, tower->stage > at(reqtower, mileindex));
}

void milestone::duelcheck() {
    if (phase1() && duels) meet(2, duels->duelsstage > at(reqduels, mileindex));
}

void milestone::minercheck(int wave) {
    // Reaching the requirement is enough here, unlike in the stage checks.
    if (phase1()) meet(3, wave >= at(reqmmines, mileindex));
}

void milestone::dungcheck(int dung) {
    if (phase2()) meet(5, dung + 1 >= at(reqdung, mileindex - 10));
}

void milestone::trialcheck() {
    if (!phase2() || !trial) return;
    // Requirements count from 1 and entries from 0: requirement 5 looks at entry 4, and
    // requirement 0 is never met.
    const int n = at(reqtrials, mileindex - 10) - 1;
    meet(6, n >= 0 && n < static_cast<int>(trial->translator.size()) && trial->translator[static_cast<size_t>(n)] == 1);
}

void milestone::duelscheck() {
    if (phase2() && duels) meet(7, duels->duelsstage > at(reqduels2, mileindex - 10));
}

void milestone::raidcheck(int raid) {
    if (phase2()) meet(8, raid > at(reqraid, mileindex - 10));
}

void milestone::darkcheck(int rift) {
    if (phase2()) meet(9, rift >= at(reqdarkrift, mileindex - 10));
}

void milestone::xbattlecheck() {
    if (phase2() && xbat) meet(10, xbat->xbattlest > at(reqxbattle, mileindex - 10));
}

void milestone::asctcheck() {
    if (phase2() && asct) meet(11, asct->asctower >= at(reqascensiontower, mileindex - 10));
}

// --- claims ---

bool milestone::retest(int j) const {
    switch (j) {
        case 0: return idleb && idleb->stage > at(reqidle, mileindex);
        case 1: return tower && tower->stage > at(reqtower, mileindex);
        case 2: return duels && duels->duelsstage > at(reqduels, mileindex);
        default: return true;
    }
}

// With per 100 and plus 50, cycle 3 adds 350. What is saved is the counter's new total, and a key
// without a counter is skipped.
void milestone::pay(int j, int r) {
    if (!inv) return;
    for (const rewardpart& p : item(rewards, static_cast<size_t>(j)))
        if (int* c = rewardcounter(*inv, p.key)) {
            *c += p.per * r + p.plus;
            save(p.key, *c);
        }
}

void milestone::claimstep(int j) {
    if (milescl[static_cast<size_t>(j)] != 1 || !retest(j)) return;
    // Set before paying, so a second claim stops at the test above.
    milescl[static_cast<size_t>(j)] = 2;
    const int r = cycle();
    save("milescl" + std::to_string(j), 2);
    pay(j, r);
    checker();
}

void milestone::claim5() {
    if (milescl[kLastPhase1] != 1) return;
    for (int j = 0; j < kLastPhase1; ++j)
        if (milescl[static_cast<size_t>(j)] != 2) return;
    // Taken before the increment, since pay() runs below when mileindex is already the next
    // cycle's.
    const int r = mileindex + 1;
    ++mileindex;
    if (mileindex < 10) {
        // This step and the four before it must all be reset before checker() runs; if those were
        // still 2, it would open this one again.
        milescl[kLastPhase1] = 0;
        for (int j = 0; j < kLastPhase1; ++j) {
            milescl[static_cast<size_t>(j)] = 0;
            save("milescl" + std::to_string(j), 0);
        }
        showui();
        checker();
        phase1checks();   // the mines step waits for the next mines run
    } else {
        show(ob2);
        show(ob1, false);
        showui();
        phase2checks();
        // Steps 0 to 3 stay at 2 after the last cycle, so this step must end at 2; at 0 checker()
        // would reopen it.
        milescl[kLastPhase1] = 2;
        checker();
    }
    save("milescl4", milescl[kLastPhase1]);
    pay(kLastPhase1, r);
    save("mileindex", mileindex);
}

void milestone::claim13() {
    if (!phase2() || milescl[kLastPhase2] != 1) return;
    for (int j = 5; j < kLastPhase2; ++j)
        if (milescl[static_cast<size_t>(j)] != 2) return;
    // Index 10 pays as cycle 1 and index 19 as cycle 10.
    const int r = cycle();
    ++mileindex;
    if (mileindex < 20) {
        milescl[kLastPhase2] = 0;
        for (int j = 5; j < kLastPhase2; ++j) {
            milescl[static_cast<size_t>(j)] = 0;
            save("milescl" + std::to_string(j), 0);
        }
        showui();
        checker();
        phase2checks();   // dungeon, raid and dark rift wait for their next run
    } else {
        // At index 20 phase2() is false, so the phase's checks and this claim do nothing from here
        // on.
        milescl[kLastPhase2] = 2;
        showui();   // the phase-2 rows now read as cleared
        checker();
    }
    save("milescl12", milescl[kLastPhase2]);
    pay(kLastPhase2, r);
    save("mileindex", mileindex);
}

}  // namespace gm
