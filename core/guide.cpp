/*
 * Turns the account level into what the hub shows and hides. start() locks the guide rows and then
 * runs checklvl(), which first lets guidecheck() open newly reached rows and then sets shop
 * offers, level objects and gates from the same level. Separately, quicklinuepshortcut() keeps in
 * `saved` the index of the hub object it hid, and closes() reads it back to restore that object.
 */
#include "core/guide.h"

#include "core/herochoice.h"
#include "core/menus.h"

namespace gm {

namespace {

constexpr int kDefence1 = 30, kDefence2 = 40;   // shortcuts into the defence lineup

// Null for an index outside the list, so callers can pass short or unfilled lists and simply skip
// the entry.
const ObjRef* at(const std::vector<ObjRef>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? &v[static_cast<size_t>(i)] : nullptr;
}

void showall(const std::vector<ObjRef>& v, bool on) {
    for (const ObjRef& o : v) show(o, on);
}

void showall(LateShows& v, bool on) {
    for (size_t i = 0; i < v.size(); ++i) v.set(i, on);
}

}  // namespace

float guide::level() const { return heroc ? heroc->level : 0; }

void guide::start() {
    showall(unlockas, false);
    showall(lockas, true);
    showall(extender, false);
    // Must be cleared before checklvl(): guidecheck() then hides the notice dot raised by rows the
    // loaded level had already reached.
    first = false;
    lvls.assign(kGateLevels.begin(), kGateLevels.end());
    checklvl();
}

void guide::checklvl() {
    guidecheck();
    const float lv = level();

    // Shop offers by band; below 80 and above 300 they stay as they are.
    int band = -1;
    if (lv >= 80 && lv <= 119) band = 0;
    else if (lv >= 120 && lv <= 159) band = 2;
    else if (lv >= 160 && lv <= 300) band = 4;
    // `band` is the first offer of a pair: level 130 gives 2, so offers 2 and 3 show and the other
    // four hide.
    if (band >= 0)
        for (int i = 0; i < static_cast<int>(shopsy.size()) && i < 6; ++i)
            show(shopsy[static_cast<size_t>(i)], i == band || i == band + 1);

    const std::pair<const std::vector<ObjRef>*, int> lists[] = {
        {&lvl50unlocks, 50},   {&lvl80unlocks, 80},   {&lvl100unlocks, 100},
        {&lvl120unlocks, 120}, {&lvl150unlocks, 150}, {&lvl160unlocks, 160},
        {&lvl180unlocks, 180}, {&lvl200unlocks, 200}, {&lvl250unlocks, 250},
    };
    for (auto [list, from] : lists) showall(*list, lv >= from);

    for (int k = 0; k < static_cast<int>(lvls.size()); ++k) {
        // Gate levels are not in ascending order (gate 16 opens at 100, gate 17 at 50), so the
        // loop cannot stop at the first closed gate. Level 12 opens gates 0 to 4.
        const bool open = lv >= lvls[static_cast<size_t>(k)];
        if (const ObjRef* o = at(locks, k)) show(*o, !open);
        if (const ObjRef* o = at(unlocks, k)) show(*o, open);
    }
}

void guide::guidecheck() {
    const float lv = level();
    for (int k = 0; k < kSteps; ++k) {
        if (lv < kStepLevels[static_cast<size_t>(k)]) continue;
        const size_t row = static_cast<size_t>(k);
        // An open row is skipped, so repeated checks raise the dot only for rows reached since the
        // last one.
        if (unlockas.at(row)) continue;
        show(notfi);
        lockas.set(row, false);
        unlockas.set(row, true);
        if (const int extra = kStepExtras[row]; extra >= 0) extender.set(static_cast<size_t>(extra), true);
    }
    // What was already reached when the hub started raises no notice.
    if (!first) {
        first = true;
        show(notfi, false);
    }
}

void guide::open() {
    const float lv = level();
    int panel = 0;
    if (lv < 120) panel = 1;
    else if (lv <= 159) panel = 2;
    else if (lv <= 249) panel = 3;
    else if (lv <= 300) panel = 4;
    // Above level 300 no panel is picked and the packs keep their current state.
    if (panel == 0) return;
    for (int i = 1; i <= 4; ++i)
        if (const ObjRef* o = at(packs, i)) show(*o, i == panel);
}

void guide::quicklinuepshortcut(int x) {
    const bool defence = x == kDefence1 || x == kDefence2;
    if (defence) {
        show(leftz, false);
        // The defence shortcuts 30 and 40 become indexes 0 and 8. closes() recognises a defence
        // shortcut by these two values alone.
        saved = x == kDefence1 ? 0 : 8;
    } else {
        saved = x;
    }
    if (const ObjRef* o = at(savedob, saved)) show(*o, false);
    show(avatar, false);
    show(heroob);
    if (openlineup) openlineup(defence);
    if (menus) menus->choose(1);
    show(yourchar, false);
    if (lineupback) lineupback();
}

void guide::closes() {
    if (const ObjRef* o = at(savedob, saved)) show(*o);
    if (saved == 0 || saved == 8) {
        show(leftz);
        if (backtoattack) backtoattack();
    }
}

}  // namespace gm
