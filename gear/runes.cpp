/*
 * Shows the two runes of one hero and raises them with ores. A rune is locked until the hero's
 * level is high enough, then waits at level 0 to be unlocked without cost, then rises by tap or
 * hold up to a cap set by the hero's tier. Levels and ores are changed in place in the roster and
 * the wallet, and a hold saves them when it ends. A save goes to the shown slot and the chosen
 * rune, so a hold is ended before either changes.
 */
#include "gear/runes.h"

#include "core/gamenotices.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/gearpanel.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "platform/format.h"

namespace gm {

namespace {

constexpr const char* kRuneKeys[2] = {"herorunes1", "herorunes2"};
constexpr int kNameText[2] = {1174, 1175};
constexpr int kShortText = 1173;
// The rune labels read the same in every language.
constexpr const char* kLv = "Lv. ";

using gearpanel::pick;
using gearpanel::readnumber;
using gearpanel::setsprite;
using gearpanel::settext;

}  // namespace

int runes::getier(int index) {
    return index < 50 ? 0 : index / 50;
}

int runes::getmax(int herograde) {
    return herograde >= 1 && herograde <= 8 ? 50 * herograde : 0;
}

int runes::getcost(int lvl) {
    // Runes have no separate evolve price: raising level 49 costs 10 ores and raising level 50
    // costs 20.
    return 10 * getier(lvl) + 10;
}

bool runes::isopen(int index, int herolvl) {
    // The bound itself is still locked: the first rune opens at hero level 101, the second at 301.
    return herolvl > (index == 0 ? 100 : 300);
}

std::string runes::getperctext(int lvl) {
    // Each level is worth a quarter percent: level 3 gives "+0.75%" and level 5 gives "+1.25%".
    const float p = static_cast<float>(lvl) * 0.25f;
    // The number drops its leading zero below 1, so low levels put "+0" in front.
    return (lvl < 4 ? "+0" : "+") + fmtUpTo(p, 2) + "%";
}

// --- state ---

int* runes::level(int r) const {
    if (!heroinv || savedindex < 0 || savedindex >= gm::heroinv::slots) return nullptr;
    // A slot without a hero has no runes: nothing is paid or stored for it.
    if (heroinv->heroesindex[static_cast<size_t>(savedindex)] < 0) return nullptr;
    auto& arr = r == 0 ? heroinv->herorunes1 : heroinv->herorunes2;
    return &arr[static_cast<size_t>(savedindex)];
}

int runes::cap() const {
    return getmax(gm::heroinv::getier(heroinv->heroesindex[static_cast<size_t>(savedindex)]));
}

void runes::save() {
    const int* L = level(chosen());
    if (!L || !inv || !data) return;
    database::group together(data.get());   // the ores and the level they bought
    data->sendnormaldata("ores", inv->ores);
    data->sendherodata(std::to_string(savedindex), kRuneKeys[chosen()], *L);
}

void runes::endhold() {
    if (hold.end()) save();
}

void runes::percentage() {
    const int* L = level(chosen());
    if (!L) return;
    settext(shows[2], getperctext(*L) + (yget ? yget->gettext(kNameText[chosen()]) : std::string()));
}

// --- rune panel ---

void runes::showui(int target) {
    if (target < 0 || target >= gm::heroinv::slots || !heroinv) return;
    // A hold belongs to one hero's rune: save it before the panel moves on.
    if (target != savedindex) endhold();
    savedindex = target;
    const int H = heroinv->heroeslvl[static_cast<size_t>(target)];
    // Gathers references to one rune's widgets, so a single loop body serves both runes.
    struct view {
        const ObjRef &lock, &unlock, &group;
        const Ref<Image>&frame, &icon;
        const Ref<Label>& label;
        const std::vector<std::string>& icons;
    };
    const view views[2] = {{locked, unlockob, showsz, showbgs, showicons, shows2, icons1},
                           {locked2, unlockob2, showsz2, showbgs2, showicons2, shows3, icons2}};
    for (int r = 0; r < 2; ++r) {
        const view& v = views[r];
        const int L = *level(r);
        // The hero's level is tested first, so even a rune that has a level is shown locked while
        // the hero is at or below the bound.
        if (!isopen(r, H)) {
            show(v.group, false);
            show(v.lock);
            show(v.unlock, false);
        } else if (L <= 0) {
            show(v.unlock);
            show(v.lock, false);
            show(v.group, false);
            settext(v.label, "");
        } else {
            show(v.unlock, false);
            show(v.lock, false);
            show(v.group);
            if (v.frame) v.frame->sprite = pick(bgs, getier(L));
            if (v.icon) v.icon->sprite = pick(v.icons, getier(L));
            settext(v.label, kLv + std::to_string(L));
        }
    }
}

void runes::unlockrune(int r) {
    int* L = level(r);
    // Only an open rune that is not unlocked yet; unlocking again would undo its levels.
    if (!L || *L > 0 || !isopen(r, heroinv->heroeslvl[static_cast<size_t>(savedindex)])) return;
    if (Ref<Particles> fx = r == 0 ? unpar : unpar2) fx->play();
    *L = 1;
    // Sent directly rather than through save(), which would store the chosen rune, not necessarily
    // rune r, and the ores, which unlocking does not touch.
    if (data) data->sendherodata(std::to_string(savedindex), kRuneKeys[r], *L);
    showui(savedindex);
}

void runes::unlock() { unlockrune(0); }
void runes::unlock2() { unlockrune(1); }

// --- detail panel ---

void runes::showequipment(int index) {
    if ((index == 0 ? 0 : 1) != chosen()) endhold();
    saverunez = index;
    // Copied from the rune panel, so showui() must have set these sprites for this hero first.
    setsprite(showspic[0], chosen() == 0 ? showbgs : showbgs2);
    setsprite(showspic[1], chosen() == 0 ? showicons : showicons2);
    checker1();
}

void runes::checker1() {
    const int* Lp = level(chosen());
    if (!Lp || !inv) return;
    const int L = *Lp;
    if (L < cap()) {
        show(upgrade);
        show(max, false);
        settext(shows[3], std::to_string(getcost(L)));
    } else {
        // The cost label keeps what it showed before.
        show(max);
        show(upgrade, false);
    }
    // Taken from the label rather than from getcost(), so at the cap the colour still follows the
    // last cost shown.
    const int C = readnumber(shows[3]);
    settext(shows[0], std::to_string(inv->ores));
    if (shows[3]) shows[3]->color = inv->ores < C ? Color{1, 0, 0, 1} : orange;
    percentage();
    settext(shows[1], kLv + std::to_string(L));
}

void runes::upgradeitem() {
    // Runs for a tap and, from update(), for each repeat of a hold. Reaching the cap or running
    // short of ores ends the hold, which saves the levels already bought.
    const int r = chosen();
    int* L = level(r);
    if (!L || !inv) return;
    // A rune that is not unlocked is not raised (and not paid for).
    if (*L >= cap() || *L <= 0) {
        endhold();
        return;
    }
    const int c = getcost(*L);
    if (inv->ores < c) {
        showmessage(error, yget ? yget->gettext(kShortText) : std::string());
        endhold();
        return;
    }
    if (data) data->notices.post(RuneUpgraded{});
    if (upaud) upaud->play();
    if (uppar && !(hold.held() && uppar->isPlaying())) uppar->play();
    inv->ores -= c;
    *L += 1;
    // A tap saves here; a hold saves once at its end.
    if (!hold.held()) save();
    settext(r == 0 ? shows2 : shows3, kLv + std::to_string(*L));
    checker1();
    // A multiple of 50 begins a new step, so going from 49 to 50 refreshes the sprites of both
    // panels.
    if (*L % 50 == 0) updz();
}

void runes::updz() {
    // showui() must come first, as the sprites copied below are the ones it sets. The slot does
    // not change, so a running hold goes on.
    showui(savedindex);
    setsprite(showspic[0], chosen() == 0 ? showbgs : showbgs2);
    setsprite(showspic[1], chosen() == 0 ? showicons : showicons2);
    percentage();
}

void runes::close() {
    show(runestats, false);
}

// --- hold ---

void runes::openlvlup() {
    hold.press();
}

void runes::closelvlup() {
    // Saves whether or not a hold was running, unlike endhold(); onDestroy() therefore tests for a
    // hold before calling this.
    hold.end();
    save();
}

void runes::update(float dt) {
    if (hold.tick(dt)) upgradeitem();
}

void runes::onDestroy() {
    // The control goes with the panel; its hold still saves.
    if (hold.held()) closelvlup();
}

}  // namespace gm
