/*
 * Keeps the cleared trials as flags in translator and as text in datavalues, one character per
 * flag. battle() stores the chosen trial in temp, which summoner() reads for the enemy strength
 * and win() for the reward and the flag to set. The last digit of the trial index picks the lineup
 * and its tens pick the strength band. transaltorf() has to fill the flags from the text before
 * refresh(), battle() or buffz() can reflect stored progress.
 */
#include "modes/ladders/trial.h"

#include <array>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "core/pathseg.h"
#include "core/records.h"
#include "gear/inventory.h"
#include "modes/idle/resourcerun.h"
#include "platform/engine.h"

namespace gm {

namespace {

// The two lists run in parallel: template k of a row stands at position k.
struct lineuprow {
    std::vector<int> templates, positions;
};

// The row is the trial index modulo 10, so trial 25 uses row 5: templates 3 and 0 at stands 5 and
// 7.
const std::array<lineuprow, 10>& lineups() {
    static const std::array<lineuprow, 10> rows = {{{{0}, {6}},
                                                    {{1}, {6}},
                                                    {{2}, {6}},
                                                    {{3}, {6}},
                                                    {{4}, {6}},
                                                    {{3, 0}, {5, 7}},
                                                    {{1, 2}, {5, 7}},
                                                    {{4, 3}, {5, 7}},
                                                    {{0, 1, 2}, {0, 3, 6}},
                                                    {{3, 2, 1, 0, 4}, {0, 3, 6, 4, 8}}}};
    return rows;
}

// The bonus of cleared trial t: the amount for its block of six.
float bonus(int t) {
    // Trial 13 lies in block 2 and gives 15; trials from 36 on fall past the table and give 10.
    static constexpr std::array<float, 6> kAmounts = {5, 10, 15, 20, 25, 25};
    const int b = t / 6;
    return b < 6 ? kAmounts[static_cast<size_t>(b)] : 10;
}

}  // namespace

// The result serves as the slimes' form and, plus one, as a factor on their stats. Trial 37 is in
// band 3 and gets 6; an index past the bands gets 0.
int trial::bandvalue(int t) {
    static constexpr std::array<int, 6> kBands = {0, 1, 2, 6, 14, 20};
    const int b = t / 10;
    return b >= 0 && b < 6 ? kBands[static_cast<size_t>(b)] : 0;
}

// The limits are inclusive and tested upwards, so the first match decides: trial 24 pays 2 of
// counter 16, trial 25 pays 1 of counter 17.
trial::reward trial::rewardof(int t) {
    if (t <= 4) return {15, 2, 0};
    if (t <= 14) return {16, 1, 4};
    if (t <= 24) return {16, 2, 4};
    if (t <= 29) return {17, 1, 6};
    if (t <= 39) return {17, 2, 6};
    if (t <= 49) return {17, 3, 6};
    return {17, 4, 6};
}

void trial::transaltorf() {
    // Empty text means that nothing is cleared yet. Text shorter than 60 characters leaves the
    // remaining trials open, and characters past the 60th are ignored.
    if (datavalues.empty()) datavalues = std::string(kTrials, '0');
    translator.assign(kTrials, 0);
    for (size_t i = 0; i < datavalues.size() && i < kTrials; ++i) translator[i] = datavalues[i] == '1' ? 1 : 0;
}

void trial::refresh() {
    const std::vector<row>& rows = sm();
    for (size_t t = 0; t < rows.size() && t < kTrials; ++t) {
        const bool done = translator[t] == 1;
        show(rows[t].heroob, !done);
        show(rows[t].cancelo, done);
    }
}

void trial::battle(int index) {
    // Only trials the board offers: 0..59 and not cleared.
    if (index < 0 || index >= kTrials || translator[static_cast<size_t>(index)] == 1) return;
    if (!bm || ladder::held(bm.get(), error)) return;
    if (data) data->notices.post(TrialStarted{});
    // Set before the spawning below, because summoner() scales by temp and not by a parameter.
    temp = index;
    const int v = bandvalue(index);
    const lineuprow& l = lineups()[static_cast<size_t>(index % 10)];
    for (size_t k = 0; k < l.templates.size(); ++k) summoner(l.templates[k], v, static_cast<int>(k));
    for (size_t k = 0; k < bm->enemies.size() && k < l.positions.size(); ++k)
        if (bm->enemies[k]) ladder::stand(*bm->enemies[k], bm->posenemy2, static_cast<size_t>(l.positions[k]));
    bm->battletype = modenumber;
    bm->readynormal();
    bm->startbattle();
}

void trial::summoner(int tmpl, int form, int count) {
    if (!bm || tmpl < 0 || tmpl >= static_cast<int>(enemies.size()) || !enemies[static_cast<size_t>(tmpl)]) return;
    const int t = temp;
    hero& u = ladder::spawnenemy(*bm, *enemies[static_cast<size_t>(tmpl)], 12 - count);
    // Trial 12 has form 1, so health, damage and speed grow 13 * 13 * 2 = 338 times and defence 13
    // * 2 = 26 times.
    const float sq = static_cast<float>((t + 1) * (t + 1) * (form + 1));
    u.maxhealth *= sq;
    u.dmg *= sq;
    u.speed *= sq;
    u.defence *= static_cast<float>((t + 1) * (form + 1));
    u.object().scale = resourcerun::scaled(u.object().scale, 1.3f);
    u.launch(form, t * 20 + 20, 1);
    if (t >= 30) u.dmgreduc += 0.5f;
}

void trial::win() {
    const int t = temp;
    if (t < 0 || t >= kTrials) return;
    const reward r = rewardof(t);
    ladder::pay(inv.get(), data.get(), r.counter, r.amount);
    ladder::draw(rewob, inv.get(), r.frame, r.counter, std::to_string(r.amount));
    if (!reference.valid()) reference = engine().db();
    translator[static_cast<size_t>(t)] = 1;
    // The text is rebuilt from all flags, so character t stays the state of trial t.
    datavalues.clear();
    for (int f : translator) datavalues += std::to_string(f);
    // Posted once the flag and the text are both updated, so a listener that reads them sees the
    // clear.
    if (data) data->notices.post(TrialWon{});
    const std::string uid = server ? server->stringo[0] : std::string();
    if (reference.valid() && inv && !uid.empty())
        childseg(childseg(childseg(reference.child("serverXs"), inv->servername).child("users"), uid), "datavalues")
            .set(Json(datavalues));
    refresh();
}

// The bonuses are added to the current stats, so a second call on the same units would count them
// twice.
void trial::buffz() {
    if (!bm) return;
    for (const Ref<hero>& u : bm->heroes) {
        if (!u || u->health <= 0) continue;
        for (int t = 0; t < kTrials; ++t) {
            if (translator[static_cast<size_t>(t)] != 1) continue;
            const float a = bonus(t);
            // The remainder picks the stat and the block the amount. With all 60 cleared, crit
            // gains 5 + 10 + 15 + 20 + 25 + 25 and four times 10, which is 140.
            switch (t % 6) {
                case 0: u->crit += a; break;
                case 1: u->ctr += a; break;
                case 2: u->anticrit += a; break;
                case 3: u->anticounter += a; break;
                case 4: u->skillbar += a; break;
                default: u->critdmg += a / 100; break;
            }
        }
    }
}

}  // namespace gm
