// The inventory screen of the wallet: the counter grid, the detail panel and the use of
// the consumables.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "core/database.h"
#include "core/gamenotices.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "gear/skillsdisc.h"
#include "gear/smallhero.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"
#include "platform/engine.h"

namespace gm {

namespace {

// The consumables the open buttons act on, by counter index, in the order their names
// are matched.
constexpr std::array<int, 10> kUsable = {2, 11, 12, 13, 18, 20, 22, 23, 27, 28};
constexpr int kGemsBook = 2, kMagicBook = 28;

struct scrollkind {
    int N, hours;   // counter index, idle hours
};
// The position in this table, 0 to 2, is also what the scroll notices carry, so reordering the
// rows changes what their receivers see.
constexpr std::array<scrollkind, 3> kScrolls = {{{11, 4}, {12, 12}, {13, 24}}};

struct ticketkind {
    int N, first;   // counter index, first hero kind of its grade
};
constexpr std::array<ticketkind, 5> kTickets = {{{18, 15}, {20, 20}, {22, 25}, {23, 30}, {27, 35}}};

constexpr int kGemsMin = 30, kGemsMax = 70;
constexpr int kHeroesFull = 1071;

// Saturates instead of wrapping, so a gain past the int range leaves the counter at its limit.
int clampint(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

std::string inventory::text(int n) const { return ygettconstant ? ygettconstant->gettext(n) : std::string(); }

void inventory::showcount(int N) {
    const size_t n = static_cast<size_t>(N);
    const int* c = counterat(N);
    const std::vector<Ref<smallhero>>& cells = sm();
    if (c && n < cells.size() && cells[n] && cells[n]->showlevel) cells[n]->showlevel->setText(std::to_string(*c));
}

// The cells are filled first because choose() copies the count from the cell's label, not from the
// counter.
void inventory::open() {
    for (int N = 0; N < kIndexed; ++N) showcount(N);
    choose(0);
}

void inventory::choose(int N) {
    const int* c = counterat(N);
    if (!c) return;
    const size_t n = static_cast<size_t>(N);
    if (pic && n < pics.size()) pic->sprite = pics[n];
    const std::vector<Ref<smallhero>>& cells = sm();
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i]) show(cells[i]->heroob, i == n);
    auto detail = [this](size_t i, std::string t) {
        if (i < showchoosen.size() && showchoosen[i]) showchoosen[i]->setText(std::move(t));
    };
    // This name doubles as the record of the choice: usable() later turns it back into a counter
    // index.
    detail(1, text(N));
    detail(0, n < cells.size() && cells[n] && cells[n]->showlevel ? cells[n]->showlevel->text() : std::string());
    // Source texts start at 500 and use texts at 200, so counter 11 reads 511 and 211.
    detail(2, text(500 + N));
    detail(3, text(200 + N));
    const bool usableN = std::find(kUsable.begin(), kUsable.end(), N) != kUsable.end();
    show(openob, usableN && *c >= 1);
}

// Compares the shown name with the current text of each consumable, so the label must still hold
// what choose() wrote. If two names are equal, the first in kUsable order wins.
int inventory::usable() const {
    if (showchoosen.size() < 2 || !showchoosen[1]) return -1;
    const std::string& name = showchoosen[1]->text();
    // A name without a text in this language matches nothing.
    if (name.empty()) return -1;
    for (int N : kUsable)
        if (text(N) == name) return N;
    return -1;
}

void inventory::openbook() { use(usable(), false); }

void inventory::openallbook() { use(usable(), true); }

// An index of -1 from usable() matches no branch and nothing happens. Tickets and the magic book
// ignore `all`, since they open a panel to pick one hero.
void inventory::use(int N, bool all) {
    if (N == kGemsBook) return gems(all);
    if (N == kMagicBook) return magicbook();
    for (const scrollkind& s : kScrolls)
        if (s.N == N) return scroll(N, all);
    for (const ticketkind& t : kTickets)
        if (t.N == N) return ticket(N);
}

void inventory::gems(bool all) {
    if (bdiamonds < 1) return;
    if (ani) ani->stop();
    if (pico && !pics.empty()) pico->sprite = pics[0];
    const int books = all ? bdiamonds : 1;
    // Each book rolls for itself, so three books give 90 to 210 gems. The sum is 64-bit because a
    // large stock could pass the int range.
    int64_t amount = 0;
    for (int i = 0; i < books; ++i) amount += engine().random().rangeInclusive(kGemsMin, kGemsMax);
    if (showamount) showamount->setText(std::to_string(amount));
    diamonds = clampint(diamonds + amount);
    if (ani) ani->play();
    bdiamonds -= books;
    showcount(kGemsBook);
    if (data) {
        database::group together(data.get());   // the opened books and their gems
        data->sendnormaldata("bdiamonds", bdiamonds);
        data->sendnormaldata("diamonds", diamonds);
    }
    if (aud) aud->play();
    showcount(0);
    if (showchoosen.size() > 0 && showchoosen[0]) showchoosen[0]->setText(std::to_string(bdiamonds));
}

// N must be one of kScrolls, which use() has checked: neither the search result nor the counter
// pointer is tested here.
void inventory::scroll(int N, bool all) {
    const auto at = std::find_if(kScrolls.begin(), kScrolls.end(), [N](const scrollkind& k) { return k.N == N; });
    const scrollkind& s = *at;
    const int which = static_cast<int>(at - kScrolls.begin());
    int& count = *counterat(N);
    if (count < 1) return;
    // The idle hours are taken before the accrual runs, because the accrual starts from the stamp
    // that step leaves.
    auto accrue = [this, &s] {
        if (spendidle) spendidle(s.hours);
        if (accrual) accrual();
    };
    // The journey loses the scroll's units here because the accrual adds every unit it
    // counts to a running journey: a scroll does not advance the journey.
    if (!all) {
        notice(ScrollsOpening{which});
        count -= 1;
        if (spendjourney) spendjourney(6 * s.hours);
        accrue();
        // A single Normal Scroll also meets the transcend step once it is used.
        notice(ScrollUsed{which});
    } else {
        const int n = count;
        // Three 12-hour scrolls take 3 x 6 x 12 = 216 units at once, widened to 64 bits before
        // multiplying. The accrual still runs once per scroll.
        if (spendjourney) spendjourney(int64_t{n} * 6 * s.hours);
        for (int i = 0; i < n; ++i) accrue();
        notice(ScrollsOpening{which});
        count = 0;
    }
    showcount(N);
    if (data) data->sendnormaldata(std::string(keyof(N)), count);
    if (aud) aud->play();
    if (showchoosen.size() > 0 && showchoosen[0]) showchoosen[0]->setText(std::to_string(count));
}

// Opens the catalogue at the ticket's grade and does not change the ticket counter itself. N must
// be in kTickets, as use() ensures, and the roster needs a free slot.
void inventory::ticket(int N) {
    const ticketkind& t = *std::find_if(kTickets.begin(), kTickets.end(), [N](const ticketkind& k) { return k.N == N; });
    if (*counterat(N) < 1 || !heroinv || heroinv->getcount() > gm::heroinv::slots - 1) return refuse(kHeroesFull);
    if (skilld) {
        skilld->multiplier = t.first;
        skilld->savedindex = t.first;
        skilld->choose();
    }
    show(invob, false);
    show(shows);
    if (aud2) aud2->play();
}

// Only starts the switch: the counter stays as it is here, and the slot picked in the dialog comes
// back through switchhero().
void inventory::magicbook() {
    if (switchbook < 1 || !heroinv || heroinv->getcount() > gm::heroinv::slots - 1) return refuse(kHeroesFull);
    if (pickhero) pickhero();
    if (aud2) aud2->play();
}

void inventory::switchhero(int slot) {
    // The dialog offers only slots that hold a hero; anything else would switch nothing.
    if (!skilld || !heroinv || slot < 0 || slot >= gm::heroinv::slots) return;
    const int kind = heroinv->heroesindex[static_cast<size_t>(slot)];
    if (kind < 0) return;
    skilld->chooseonone = slot;
    // A tier of 4 gives 5 x 4 - 5 = 15, the same start as ticket 18; kinds from 40 up all start at
    // 40.
    const int first = kind >= 40 ? 40 : 5 * gm::heroinv::getier(kind) - 5;
    skilld->multiplier = first;
    skilld->savedindex = first;
    show(changeob);
    show(sumob, false);
    skilld->choose();
    show(invob, false);
    show(shows);
}

void inventory::refuse(int textnumber) {
    if (main) showmessage(main->error, text(textnumber));
}

// Defined here rather than in the header, so only this file can instantiate it.
template <class N>
void inventory::notice(const N& n) {
    if (data) data->notices.post(n);
}

}  // namespace gm
