/*
 * Derives an artifact's stat, level, frame, bonus and price from its kind number, and moves
 * artifacts between the stock, a hero's slot and a sale. Stock changes go through addvoid and
 * deductvoid, which change the count, send it to the database and update the tile. equipvoid and
 * unequipvoid also write the hero's entry, where a negative value means an empty slot. showstuff
 * picks the kind that equipping and selling then work on. Tile texts stay untouched until dvfrvrs
 * has run.
 */
#include "gear/voidz.h"

#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"

namespace gm {
namespace {

// Percentage by level (rows) and stat (health, attack, defence, speed).
constexpr int kPerc[8][4] = {
    {10, 3, 12, 15},   {18, 5, 20, 25},   {30, 15, 35, 40},   {42, 18, 48, 58},
    {60, 30, 70, 80},  {75, 38, 86, 100}, {100, 50, 120, 140}, {120, 65, 138, 162},
};
// The price does not rise with every level; these are the prices players know.
constexpr int kSell[8] = {100, 500, 500, 2500, 2000, 10000, 8000, 40000};

bool valid(int kind) { return kind >= 0 && kind < voidz::kinds; }

constexpr const char* kStatNames[4] = {"Health ", "Attack ", "Defense ", "Speed "};
constexpr const char* kNone = "Not enough Artifacts";

// An index outside the list gives an empty string, so a short sprite list or a negative kind never
// reads out of bounds.
std::string pick(const std::vector<std::string>& list, int i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : std::string();
}

template <class T>
const T* at(const std::vector<T>& list, int i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? &list[static_cast<size_t>(i)] : nullptr;
}

// Only the text function of the kind's own stat gives a result. Kind 13 is level 13 / 4 = 3 and
// stat 13 % 4 = 1, so getstatsdps(13) returns " +18%" and the other three return empty strings.
std::string statText(int kind, int stat) {
    if (!valid(kind) || kind % 4 != stat) return {};
    return " +" + std::to_string(kPerc[kind / 4][stat]) + "%";
}

}  // namespace

int voidz::reducer(int kind) {
    return kind > 3 ? kind % 4 : kind;
}

int voidz::getlevel(int kind) {
    return kind / 4;
}

int voidz::getier(int kind) {
    return valid(kind) ? kind / 8 : 0;
}

std::string voidz::getstatshp(int kind) { return statText(kind, 0); }
std::string voidz::getstatsdps(int kind) { return statText(kind, 1); }
std::string voidz::getstatsdef(int kind) { return statText(kind, 2); }
std::string voidz::getstatsspd(int kind) { return statText(kind, 3); }

int voidz::getperc(int kind) {
    return valid(kind) ? kPerc[kind / 4][kind % 4] : 0;
}

// Kind 31 has 162 %, which gives 2.62; an invalid kind has 0 % and gives the neutral factor 1.
float voidz::getfactor(int kind) {
    return 1.0f + static_cast<float>(getperc(kind)) / 100.0f;
}

// The price goes by level alone: kind 12 (level 3) sells for 2500, kind 16 (level 4) for 2000.
int voidz::getgsell(int kind) {
    return valid(kind) ? kSell[kind / 4] : 0;
}

bool voidz::slotopen(float level) {
    return level >= 40;
}

bool voidz::kindopen(int kind, float level) {
    if (!valid(kind)) return false;
    static constexpr float from[4] = {0, 100, 180, 250};
    // Each frame grade of eight kinds has one threshold: kind 17 is in group 17 / 8 = 2 and opens
    // at 180. Kinds 0 to 7 skip the comparison and are open at any level.
    return kind < 8 || level >= from[kind / 8];
}

// --- stock ---

void voidz::savecount(int kind) {
    if (data) data->sendnormaldata("void/voidzowned" + std::to_string(kind), voidzowned[static_cast<size_t>(kind)]);
}

void voidz::addvoid(int kind) {
    if (!valid(kind)) return;
    const int n = ++voidzowned[static_cast<size_t>(kind)];
    savecount(kind);
    setcount(kind, n);
    // The level gate of the stock screen waits for its next full redraw.
    if (n == 1) {
        havesome.set(static_cast<size_t>(kind), true);
        nosome.set(static_cast<size_t>(kind), false);
    }
}

void voidz::deductvoid(int kind) {
    if (!valid(kind) || voidzowned[static_cast<size_t>(kind)] < 1) return;
    const int n = --voidzowned[static_cast<size_t>(kind)];
    savecount(kind);
    // At zero only the two looks are swapped; the label keeps its last text until addvoid or setui
    // writes it again.
    if (n <= 0) {
        havesome.set(static_cast<size_t>(kind), false);
        nosome.set(static_cast<size_t>(kind), true);
    } else {
        setcount(kind, n);
    }
}

void voidz::refuse() {
    showmessage(error, kNone);
}

// --- hero screen ---

int voidz::selected() const {
    // A result of 0 or more also proves that `heroinv` is set, so callers index its lists without
    // testing it again.
    if (!main || !heroinv) return -1;
    const int s = main->heroindex;
    return s >= 0 && s < gm::heroinv::slots ? s : -1;
}

void voidz::drawkind(const Ref<Image>& frame, const Ref<Image>& pic, const ObjRef& staro, int kind) {
    if (frame) frame->sprite = pick(bgs, getier(kind));
    if (pic) pic->sprite = pick(voidpics, kind);
    show(staro, getlevel(kind) % 2 == 1);
}

void voidz::getvoidz(int slot) {
    if (!heroinv || slot < 0 || slot >= gm::heroinv::slots) return;
    // Three outcomes: below the slot's level both groups are hidden, a negative entry shows the
    // empty look, and any other entry is drawn as the held artifact.
    if (!heroc || !slotopen(heroc->level)) {
        show(equipped, false);
        show(unequipped, false);
        return;
    }
    const int k = heroinv->voidf[static_cast<size_t>(slot)];
    if (k < 0) {
        show(unequipped);
        show(equipped, false);
        return;
    }
    drawkind(showbg, showpic, star, k);
    show(unequipped, false);
    show(equipped);
}

void voidz::equipvoid() {
    const int s = selected();
    const int k = choosenone;
    // An empty slot would swallow the artifact.
    if (s < 0 || heroinv->heroesindex[static_cast<size_t>(s)] < 0 || !valid(k)) return;
    // The stock is checked before the old artifact goes back, so a refusal changes nothing.
    if (voidzowned[static_cast<size_t>(k)] < 1) {
        refuse();
        return;
    }
    int& held = heroinv->voidf[static_cast<size_t>(s)];
    // The old artifact returns to the stock before the new one leaves it. Equipping the kind
    // already held, with 2 in stock, goes to 3 and back to 2.
    if (held >= 0) addvoid(held);
    held = k;
    deductvoid(k);
    if (data) data->sendherodata(std::to_string(s), "voidf", held);
    if (main) main->polz();
    getvoidz(s);
}

void voidz::unequipvoid() {
    const int s = selected();
    if (s < 0) return;
    int& held = heroinv->voidf[static_cast<size_t>(s)];
    if (held < 0) return;
    addvoid(held);
    held = -1;
    if (data) data->sendherodata(std::to_string(s), "voidf", held);
    getvoidz(s);
    if (main) main->polz();
}

std::string voidz::stattext(int kind) const {
    // The order must match kStatNames and the columns of kPerc, as one stat number indexes them
    // all.
    static std::string (*const bystat[4])(int) = {getstatshp, getstatsdps, getstatsdef, getstatsspd};
    const int stat = reducer(kind);
    if (stat < 0 || stat > 3) return {};
    return kStatNames[stat] + bystat[stat](kind);
}

void voidz::showequipped() {
    const int s = selected();
    if (s < 0) return;
    const int k = heroinv->voidf[static_cast<size_t>(s)];
    if (k < 0) return;
    drawkind(bg1, pic1, starob, k);
    if (showstats1) showstats1->setText(stattext(k));
    show(parentbutz);
    show(equip, false);
    show(back, false);
}

// --- stock screen ---

void voidz::showstuff(int kind) {
    if (!valid(kind)) return;
    show(starob, getlevel(kind) % 2 == 1);
    if (voidzowned[static_cast<size_t>(kind)] < 1) {
        show(parentbutz, false);
    } else {
        show(equip);
        show(back);
        show(parentbutz);
    }
    show(menuz);
    // equipvoid, sellf and confirmsellf act on this kind. It is set even with none in stock, so
    // each of them checks the count again.
    choosenone = kind;
    drawkind(bg1, pic1, ObjRef(), kind);
    if (showstats1) showstats1->setText(stattext(kind));
}

void voidz::sellf() {
    if (!valid(choosenone) || voidzowned[static_cast<size_t>(choosenone)] < 1) {
        refuse();
        return;
    }
    // Only the price is shown here; the count changes in confirmsellf.
    if (showsellam) showsellam->setText("x" + std::to_string(getgsell(choosenone)));
}

void voidz::confirmsellf() {
    if (!valid(choosenone) || voidzowned[static_cast<size_t>(choosenone)] < 1) {
        refuse();
        return;
    }
    if (sellaud) sellaud->play();
    deductvoid(choosenone);
    if (!inv) return;
    inv->ancrunes += getgsell(choosenone);
    if (data) data->sendnormaldata("ancrunes", inv->ancrunes);
}

void voidz::setcount(int kind, int n) {
    if (!amsread || kind < 0 || kind >= kinds) return;
    std::string& text = amtexts[static_cast<size_t>(kind)];
    text = "x" + std::to_string(n);
    if (auto* l = at(showams.made, kind); l && *l) (*l)->setText(text);
}

void voidz::dvfrvrs() {
    // Must come before setui: setcount returns at once while this is false, and the labels would
    // keep "x0".
    amsread = true;
    setui();
}

void voidz::setui() {
    // Without an account level it counts as 0, which leaves only kinds 0 to 7 open. A closed kind
    // gets neither look, even if some are owned.
    const float level = heroc ? heroc->level : 0;
    for (int i = 0; i < kinds; ++i) {
        const size_t k = static_cast<size_t>(i);
        const int n = voidzowned[k];
        const bool open = kindopen(i, level);
        havesome.set(k, open && n >= 1);
        nosome.set(k, open && n < 1);
        if (open && n >= 1) setcount(i, n);
    }
}

}  // namespace gm
