/*
 * Computes item bonuses, caps and book costs from a level, and runs the panel that spends books on
 * one hero's items. It works on the roster slot in savedindex and the item kind in saveditem,
 * changing levels and books in place in the roster and the wallet. Levels that are multiples of 40
 * are bought by evolving, the others by tap or hold. A hold puts off the save and the power count
 * until it ends.
 */
#include "gear/items.h"

#include <charconv>
#include <climits>

#include "core/gamenotices.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/gearpanel.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"
#include "heroes/power.h"
#include "platform/format.h"

namespace gm {

namespace {

constexpr const char* kBookKeys[4] = {"bookhp", "bookattk", "bookdef", "bookspd"};
constexpr const char* kItemKeys[4] = {"eq1", "eq2", "eq3", "eq4"};
constexpr int kBonusText[4] = {999, 1121, 1122, 1123};
constexpr int kShortText[4] = {1124, 1125, 1126, 1127};
constexpr int kLvText = 1006;

bool validkind(int k) { return k >= 0 && k < 4; }

using gearpanel::pick;
using gearpanel::readnumber;
using gearpanel::setsprite;
using gearpanel::settext;

}  // namespace

int items::getstats(int x, int lvl) {
    static constexpr int factors[] = {50, 10, 8, 12};
    if (x < 0 || x > 3 || lvl < 1) return 0;
    const int f = factors[x];
    // The running total is a 32-bit float and keeps its fraction; only the result rounds.
    // It only grows, so once it passes the 32-bit range the result is settled.
    constexpr float kBeyond = 2147483648.0f;
    float total = 0;
    for (long long i = 1; i <= lvl && total < kBeyond; ++i) {
        // Most levels add a flat amount that grows by one factor per step, while a multiple of 40
        // scales the whole total by 1.2. Attack reaches 39 x 10 = 390 at level 39, 468 at 40 and
        // 488 at 41.
        if (i % 40 != 0)
            total += static_cast<float>(f * static_cast<int>(i / 40 + 1));
        else
            total *= 1.2f;
    }
    return roundHalfEven(total);
}

int items::getmax(int herograde) {
    // Every cap is a multiple of 40, so the last level before a cap is bought by evolving: 39 to
    // 40 in tier 1.
    static constexpr int caps[] = {40, 80, 120, 160, 240, 320, 400, 520};
    if (herograde < 1 || herograde > 8) return 0;
    return caps[herograde - 1];
}

int items::getier(int index) {
    return index < 40 ? 0 : index / 40;
}

bool items::evolvesnext(int lvl) {
    // Widened first so that the largest int level does not overflow on the + 1.
    return (static_cast<long long>(lvl) + 1) % 40 == 0;
}

int items::getcost(int lvl) {
    const int step = getier(lvl);
    // The next level costs 5 books from level 38, 50 from 39 (an evolve), 10 from 40 and 100 from
    // 79.
    return evolvesnext(lvl) ? 50 * step + 50 : 5 * step + 5;
}

// --- state ---

int* items::level(int k) const {
    // The result points into the roster, so writing through it changes the hero's item. Null means
    // there is no item to show, pay for or save, and callers test for it before they use cap().
    if (!heroinv || !validkind(k) || savedindex < 0 || savedindex >= gm::heroinv::slots) return nullptr;
    // A slot without a hero has no items: nothing is paid or stored for it.
    if (heroinv->heroesindex[static_cast<size_t>(savedindex)] < 0) return nullptr;
    gm::heroinv::slotints* arrays[4] = {&heroinv->eq1, &heroinv->eq2, &heroinv->eq3, &heroinv->eq4};
    return &(*arrays[k])[static_cast<size_t>(savedindex)];
}

int* items::books(int k) const {
    if (!inv || !validkind(k)) return nullptr;
    int* counters[4] = {&inv->bookhp, &inv->bookattk, &inv->bookdef, &inv->bookspd};
    return counters[k];
}

int items::cap() const {
    // Has no checks of its own: call it only after level() has given a pointer for the same slot.
    return getmax(gm::heroinv::getier(heroinv->heroesindex[static_cast<size_t>(savedindex)]));
}

const std::vector<std::string>& items::iconsof(int k) const {
    const std::vector<std::string>* lists[4] = {&icons1, &icons2, &icons3, &icons4};
    return *lists[k];
}

std::string items::lv() const {
    return yget ? yget->gettext(kLvText) : std::string();
}

void items::save() {
    const int* L = level(saveditem);
    const int* b = books(saveditem);
    if (!L || !b || !data) return;
    database::group together(data.get());   // the books and the level they bought
    data->sendnormaldata(kBookKeys[saveditem], *b);
    data->sendherodata(std::to_string(savedindex), kItemKeys[saveditem], *L);
}

void items::endhold() {
    // Upgrades made during a hold are neither saved nor counted into power one by one; this does
    // both once for all of them.
    if (!hold.end()) return;
    save();
    if (power) power->calcpower();
}

// --- panels ---

void items::showui(int target) {
    if (target < 0 || target >= gm::heroinv::slots) return;
    // A hold belongs to one hero's item: save it before the panel moves on.
    if (target != savedindex) closelvlup();
    // save() reads savedindex, so changing it before the hold is closed would store the level
    // under the wrong hero. showequipment() keeps the same order for saveditem.
    savedindex = target;
    for (int k = 0; k < 4; ++k) {
        const int* L = level(k);
        if (!L) return;
        const int step = getier(*L);
        if (showbgs[k]) showbgs[k]->sprite = pick(bgs, step);
        if (showicons[k]) showicons[k]->sprite = pick(iconsof(k), step);
        settext(shows2[k], lv() + std::to_string(*L));
    }
}

void items::showequipment(int x) {
    if (!validkind(x)) return;
    if (x != saveditem) closelvlup();
    // The sprites come from the item buttons, so showui() must have set them for this hero first.
    setsprite(showspic[0], showbgs[x]);
    setsprite(showspic[1], showicons[x]);
    saveditem = x;
    checker1();
    // The books of kind x are wallet counters 7..10.
    const size_t icon = static_cast<size_t>(7 + x);
    for (const auto& img : showcostnres)
        if (img) img->sprite = inv && icon < inv->pics.size() ? inv->pics[icon] : std::string();
}

void items::checker1() {
    const int k = saveditem;
    const int* Lp = level(k);
    const int* b = books(k);
    if (!Lp || !b) return;
    const int L = *Lp;
    const int S = getier(L);
    if (L < cap()) {
        show(max, false);
        const bool evolves = evolvesnext(L);
        show(upgrade, !evolves);
        show(evolve, evolves);
        settext(shows[4], std::to_string(evolves ? 50 * S + 50 : 5 * S + 5));
    } else {
        // The cost label keeps what it showed before.
        show(max);
        show(upgrade, false);
        show(evolve, false);
    }
    // Read back from the label, so at the cap the colour below is judged by the last cost shown.
    const int C = readnumber(shows[4]);
    // For attack at level 39 the gain shown is 468 - 390 = +78. At the largest int, next stays at
    // L and the gain is 0.
    const int next = L < INT_MAX ? L + 1 : L;
    settext(shows[3], "+" + std::to_string(getstats(k, next) - getstats(k, L)));
    settext(shows[0], std::to_string(*b));
    settext(shows[2], (yget ? yget->gettext(kBonusText[k]) : std::string()) + std::to_string(getstats(k, L)));
    if (shows[4]) shows[4]->color = *b < C ? Color{1, 0, 0, 1} : orange;
    settext(shows[1], lv() + std::to_string(L));
}

// --- upgrade and evolve ---

void items::upgradeitem() {
    // Called for a tap and, through update(), for each repeat of a hold. At the cap, before an
    // evolve or when books run short it also closes the hold, which stops the repeats and saves
    // the levels bought so far.
    const int k = saveditem;
    int* L = level(k);
    int* b = books(k);
    if (!L || !b) return;
    if (*L >= cap()) {
        endhold();
        return;
    }
    // The upgrade never crosses an evolve level.
    if (evolvesnext(*L)) {
        closelvlup();
        return;
    }
    const int cost = 5 * getier(*L) + 5;
    if (*b < cost) {
        closelvlup();
        showmessage(error, yget ? yget->gettext(kShortText[k]) : std::string());
        return;
    }
    if (data) data->notices.post(ItemUpgraded{});
    if (upaud) upaud->play();
    // Single taps restart the effect; a hold lets it run on.
    if (uppar && !(hold.held() && uppar->isPlaying())) uppar->play();
    *b -= cost;
    *L += 1;
    // During a hold these wait for endhold(); a single tap does both here.
    if (!hold.held()) {
        if (power) power->calcpower();
        save();
    }
    checker1();
    settext(shows2[k], lv() + std::to_string(*L));
    if (main) main->polz();
}

void items::evolveitem() {
    const int k = saveditem;
    int* L = level(k);
    int* b = books(k);
    if (!L || !b) return;
    if (*L >= cap()) return;
    if (!evolvesnext(*L)) {
        closelvlup();
    } else if (const int cost = 50 * getier(*L) + 50; *b < cost) {
        showmessage(error, yget ? yget->gettext(kShortText[k]) : std::string());
    } else {
        {
            database::group together(data.get());
            *b -= cost;
            if (data) data->sendnormaldata(kBookKeys[k], *b);
            *L += 1;
            if (data) data->sendherodata(std::to_string(savedindex), kItemKeys[k], *L);
        }
        if (power) power->calcpower();
        if (evolveaud) evolveaud->play();
        if (evpar) evpar->play();
        // showequipment() copies the button sprites before showui() gives them the new step, which
        // is why they are copied once more below.
        showequipment(k);
        showui(savedindex);
        if (main) main->polz();
    }
    // The button already shows the new step; the detail panel follows it.
    setsprite(showspic[0], showbgs[k]);
    setsprite(showspic[1], showicons[k]);
}

// --- hold ---

void items::openlvlup() {
    hold.press();
}

void items::closelvlup() {
    endhold();
}

void items::update(float dt) {
    if (hold.tick(dt)) upgradeitem();
}

void items::onDestroy() {
    // The control goes with the panel; its hold still saves.
    closelvlup();
}

}  // namespace gm
