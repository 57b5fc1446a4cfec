/*
 * Keeps the roster's parallel slot arrays and draws them in the grid, where the cell at position i
 * of the bound list shows slot i. A new hero takes a free slot, is written to the arrays by
 * placehero and to the database by savenewhero, and appears once setui has redrawn the cells.
 * Until init has bound the cells, cell() returns null and the drawing methods skip their work,
 * while the arrays can already be filled. Sorting moves the cells in the scene only, so slot
 * numbers held by the lineups stay valid.
 */
#include "heroes/heroinv.h"

#include <algorithm>
#include <numeric>

#include "battle/battlesys.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/ygettconstant.h"
#include "heroes/lineup.h"
#include "heroes/mainhero.h"
#include "heroes/smhero.h"

namespace gm {

// Zero is a real hero kind and a real void kind, so the zero fill the other arrays get would read
// here as fifty heroes with artifacts.
heroinv::heroinv() {
    heroesindex.fill(-1);
    voidf.fill(-1);
}

// The bounds are inclusive and tested in rising order: kind 27 fails <= 24, passes <= 29 and gives
// tier 6. Tiers 1 to 7 span five kinds each, tier 8 spans 35 to 54. Negative kinds fall into the
// first test.
int heroinv::getier(int kind) {
    if (kind <= 4) return 1;
    if (kind <= 9) return 2;
    if (kind <= 14) return 3;
    if (kind <= 19) return 4;
    if (kind <= 24) return 5;
    if (kind <= 29) return 6;
    if (kind <= 34) return 7;
    if (kind <= 54) return 8;
    return 1;
}

std::string heroinv::gradeletter(int kind) {
    static const char* letters[] = {"D", "C", "B", "A", "S", "SS", "SSS"};
    const int t = getier(kind);
    if (t >= 1 && t <= 7) return letters[t - 1];
    // Only tier 8 gets here, and it has two letters: kind 37 gives U, kind 40 gives X. A kind
    // above 54 has tier 1 and has already returned D.
    return kind < 40 ? "U" : "X";
}

void heroinv::init() {
    heroes.clear();
    if (!heroparent) return;
    int i = 0;
    // The cells are the grid's direct children: their own pieces are not looked into.
    for (const auto& o : heroparent->children())
        if (smhero* c = o->get<smhero>()) {
            c->index = i++;
            heroes.emplace_back(c);
        }
}

// A slot counts once even if it both holds a hero and is reserved.
int heroinv::getcount() const {
    int n = 0;
    for (size_t s = 0; s < slots; ++s) n += heroesindex[s] >= 0 || reserved[s];
    return n;
}

// True while some slot is free, not only when the whole roster is empty.
bool heroinv::isempty() const { return freeslot() >= 0; }

int heroinv::freeslot() const {
    for (size_t s = 0; s < slots; ++s)
        if (heroesindex[s] < 0 && !reserved[s]) return static_cast<int>(s);
    return -1;
}

// The reservation lasts until placehero fills the slot or release gives it back; a caller that
// does neither keeps the slot blocked.
int heroinv::reserve() {
    const int s = freeslot();
    if (s >= 0) reserved[static_cast<size_t>(s)] = true;
    return s;
}

void heroinv::release(int slot) {
    if (slot >= 0 && slot < slots) reserved[static_cast<size_t>(slot)] = false;
}

// With no free slot nothing is added or written and no message is shown; the grid is still
// redrawn.
void heroinv::addhero(int kind) {
    if (const int s = freeslot(); s >= 0) {
        database::group together(data.get());
        placehero(s, kind);
        savenewhero(s, kind);
    }
    setui();
}

// Form, runes, skills and void artifact are not touched, so the slot must already hold their
// no-hero values, as finishbreak leaves them.
void heroinv::placehero(int slot, int kind) {
    if (slot < 0 || slot >= slots) return;
    const size_t s = static_cast<size_t>(slot);
    reserved[s] = false;
    heroeslvl[s] = 1;
    heroesindex[s] = kind;
    eq1[s] = eq2[s] = eq3[s] = eq4[s] = 1;
}

// Sends constants instead of reading the arrays, so it can run before placehero. The level and
// item values here must match the ones placehero sets.
void heroinv::savenewhero(int slot, int kind) {
    if (!heroc || heroc->tutorailstate < 3 || !data || slot < 0 || slot >= slots) return;
    const std::string key = std::to_string(slot);
    data->sendherodata(key, "heroeslvl", 1);
    data->sendherodata(key, "heroesindex", kind);
    data->sendherodata(key, "eq1", 1);
    data->sendherodata(key, "eq2", 1);
    data->sendherodata(key, "eq3", 1);
    data->sendherodata(key, "eq4", 1);
}

void heroinv::addherofull(const slotrecord& r, int slot) {
    if (slot < 0 || slot >= slots) return;
    const size_t s = static_cast<size_t>(slot);
    heroeslvl[s] = r[0];
    // A kind no hero has (a monster's id) leaves the slot without a hero.
    heroesindex[s] = r[1] < battlesys::herokinds ? r[1] : -1;
    heroesform[s] = r[2];
    eq1[s] = r[3];
    eq2[s] = r[4];
    eq3[s] = r[5];
    eq4[s] = r[6];
    herorunes1[s] = r[8];
    tskill1[s] = r[9];
    tskill2[s] = r[10];
    tskill3[s] = r[11];
    tskill4[s] = r[12];
    tskill5[s] = r[13];
    tskill6[s] = r[14];
    tskill7[s] = r[15];
    herorunes2[s] = r[16];
    voidf[s] = r[17];
}

smhero* heroinv::cell(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(heroes.size())) return nullptr;
    return heroes[static_cast<size_t>(slot)].get();
}

std::string heroinv::lvtext() const { return yget ? yget->gettext(1006) : std::string(); }

void heroinv::settexts(int slot) {
    smhero* c = cell(slot);
    if (!c) return;
    const size_t s = static_cast<size_t>(slot);
    const smhero::pieces& p = c->parts();
    if (p.showlvl) p.showlvl->setText(lvtext() + std::to_string(heroeslvl[s]));
    // Form 3 shows 1 and form 5 shows 3; lower forms clear the text so that no earlier number
    // stays on the cell.
    if (p.showaeaken) p.showaeaken->setText(heroesform[s] >= 3 ? std::to_string(heroesform[s] - 2) : std::string());
}

void heroinv::updtpic(int slot) {
    smhero* c = cell(slot);
    if (!c || !c->parts().pic || !heroc) return;
    const size_t s = static_cast<size_t>(slot);
    const int form = heroesform[s];
    if (form < 0) return;
    // Form 0 uses pics2, form 1 pics, and form 2 and up pics3. A kind beyond the chosen set keeps
    // the sprite the cell already has.
    const std::vector<std::string>& set = form == 0 ? heroc->pics2 : form == 1 ? heroc->pics : heroc->pics3;
    const int kind = heroesindex[s];
    if (kind >= 0 && kind < static_cast<int>(set.size())) c->parts().pic->sprite = set[static_cast<size_t>(kind)];
}

void heroinv::updattxt(int slot) {
    settexts(slot);
    order();
}

void heroinv::equipped(int slot) {
    if (smhero* c = cell(slot)) show(c->parts().equipped);
}

void heroinv::notequipped(int slot) {
    if (smhero* c = cell(slot)) show(c->parts().equipped, false);
}

// Positions hold slot numbers, with a negative value for a free position, which no slot index can
// match. Each marker is cleared first, so a hero that left the lineup loses it.
void heroinv::markagainst(const std::vector<int>& positions) {
    const int n = std::min<int>(static_cast<int>(heroes.size()), slots);
    for (int i = 0; i < n; ++i) {
        if (heroesindex[static_cast<size_t>(i)] < 0) continue;
        notequipped(i);
        if (std::find(positions.begin(), positions.end(), i) != positions.end()) equipped(i);
    }
}

void heroinv::backtoattack() {
    if (lineup) markagainst(lineup->lineupindex);
}

void heroinv::gotodefense() {
    if (lineup) markagainst(lineup->lineupdefense);
}

// Highest level first, then highest kind; the stable sort keeps equal heroes in slot order. With
// slots 0, 1 and 2 at level/kind 10/5, 30/2 and 10/8, the cells appear as 1, 2, 0.
void heroinv::order() {
    std::vector<int> byrank(std::min<size_t>(heroes.size(), slots));
    std::iota(byrank.begin(), byrank.end(), 0);
    std::stable_sort(byrank.begin(), byrank.end(), [this](int a, int b) {
        const size_t x = static_cast<size_t>(a), y = static_cast<size_t>(b);
        if (heroeslvl[x] != heroeslvl[y]) return heroeslvl[x] > heroeslvl[y];
        return heroesindex[x] > heroesindex[y];
    });
    int pos = 0;
    for (int s : byrank)
        if (smhero* c = cell(s)) c->object().setSiblingIndex(pos++);
}

void heroinv::setui() {
    // The grid may have fewer or more cells than there are slots; the smaller count keeps both the
    // arrays and the cell list in range.
    const int n = std::min<int>(static_cast<int>(heroes.size()), slots);
    for (int i = 0; i < n; ++i) {
        smhero* c = cell(i);
        if (!c) continue;
        const size_t s = static_cast<size_t>(i);
        if (heroesindex[s] < 0) {
            c->object().setActive(false);
            continue;
        }
        const smhero::pieces& p = c->parts();
        show(p.choosenone, main && main->heroindex == i);
        show(p.equipped, false);
        // Markers drawn here follow the attack lineup, so gotodefense has to run after setui for
        // the defence markers to show.
        if (lineup && std::find(lineup->lineupindex.begin(), lineup->lineupindex.end(), i) != lineup->lineupindex.end())
            show(p.equipped);
        c->object().setActive(true);
        settexts(i);
        updtpic(i);
        if (c->bg) {
            const int t = getier(heroesindex[s]);
            if (t >= 1 && t <= static_cast<int>(herobgs.size())) c->bg->sprite = herobgs[static_cast<size_t>(t - 1)];
        }
    }
    order();
    // The heroes shown; slots reserved for a reveal count once their heroes appear.
    const auto held = std::count_if(heroesindex.begin(), heroesindex.end(), [](int k) { return k >= 0; });
    // The 50 is plain text and has to be changed together with heroinv::slots.
    if (main && main->showcount) main->showcount->setText(std::to_string(held) + "/50");
}

}  // namespace gm
