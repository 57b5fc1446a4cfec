/*
 * Fills a bar by sacrificing resources, then spends the full bar on a timed forge that adds the
 * chosen hero to the roster. xbar ties the parts together: sacrifice() raises it by 2, summon()
 * and the phases drain it, and update() moves the drawn bar towards it. savedindex selects the
 * hero for both the preview and the result. summon() queues the phases and finishdat(), which
 * stores the emptied bar and the new hero, or restores the bar when the roster is full.
 */
#include "heroes/xhero.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "battle/battlesys.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "platform/format.h"

namespace gm {

namespace {

constexpr Color red{1, 0, 0, 1};
constexpr Color white{1, 1, 1, 1};

// The forge's steps after the start: when each runs, what it takes off the bar, the share
// its label reports and the effects it plays.
struct phasestep {
    double at;
    int drain;
    int percent;
    std::initializer_list<int> effects;
};
// The drains here and the 4 that summon() takes add up to 100, and percent is the running total: 4
// + 4 gives 8 at phase 1, 32 after phase 7, 80 after phase 13, and the last 20 reach 100. Change a
// drain and the percents after it must follow.
const std::array<phasestep, 14> phases{{
    {1.3, 4, 8, {1}},
    {2.6, 4, 12, {2}},
    {3.9, 4, 16, {3}},
    {5.2, 4, 20, {4}},
    {6.5, 4, 24, {5}},
    {7.8, 4, 28, {6}},
    {9.1, 4, 32, {7}},
    {10.5, 8, 40, {0, 1}},
    {12, 8, 48, {2, 3}},
    {13.5, 8, 56, {4, 5}},
    {15, 8, 64, {6, 7}},
    {17, 8, 72, {0, 1, 2, 3}},
    {19, 8, 80, {5, 6, 7, 4}},
    {22, 20, 100, {0, 1, 2, 3, 4, 5, 6, 7}},
}};
// Seconds from summon(), three after the last phase.
constexpr double finishat = 25;

std::string building(int percent) { return "Building hero " + std::to_string(percent) + "% Complete... "; }

}  // namespace

void xhero::start() { choose(); }

// The price of sacrifice k, with anything outside 1 to 7 priced as 8. A null counter stands for
// the four item books, each charged the full amount. It takes addresses inside inv, so inv must be
// set.
xhero::cost xhero::costof(int k) {
    switch (k) {
        case 1: return {&inv->ores, 5000, "Not enough Ores"};
        case 2: return {nullptr, 500, "Not enough Items books"};
        case 3: return {&inv->awakenbooks, 50, "Not enough Awaken Books"};
        case 4: return {&inv->upstar, 100, "Not enough Upstar Books"};
        case 5: return {&inv->magma, 1700, "Not enough Magma Rocks"};
        case 6: return {&inv->darkingot, 1, "Not enough Dark Ingots"};
        case 7: return {&inv->gold, 55000, "Not enough Gold"};
        default: return {&inv->upform, 14, "Not enough transcend books"};
    }
}

// For the books the smallest count decides whether the sacrifice is possible, so that is the one
// shown.
int xhero::shownamount(int k) const {
    switch (k) {
        // The smallest item book; ties go to the first of attack, defence, health, speed.
        case 2: return std::min({inv->bookattk, inv->bookdef, inv->bookhp, inv->bookspd});
        case 1: return inv->ores;
        case 3: return inv->awakenbooks;
        case 4: return inv->upstar;
        case 5: return inv->magma;
        case 6: return inv->darkingot;
        case 7: return inv->gold;
        default: return inv->upform;
    }
}

void xhero::drawcounter(int k) {
    const size_t i = static_cast<size_t>(k - 1);
    const std::vector<Ref<Label>>& counters = showres();
    if (!inv || i >= counters.size() || !counters[i]) return;
    const int n = shownamount(k);
    counters[i]->setText(std::to_string(n));
    // Red matches the refusal in sacrifice(): item books of 700, 650, 499 and 900 show 499 in red,
    // because one of the four is below 500.
    counters[i]->color = n < costof(k).amount ? red : white;
}

void xhero::refuse(const std::string& text) { showmessage(error, text); }

// Refusals come before any change. After them the payment and the bar change in memory first, and
// the values sent are read from there. From an empty bar it takes 50 sacrifices to reach 100.
void xhero::sacrifice(int k) {
    if (xbar >= 100) return refuse("X-Bar is full, summon a hero first");
    if (!inv) return;
    const cost c = costof(k);
    int* books[] = {&inv->bookspd, &inv->bookattk, &inv->bookdef, &inv->bookhp};   // saving order
    // A single counter is compared directly; for the books one short count is enough to refuse, so
    // none of the four can go negative.
    if (c.counter ? *c.counter < c.amount
                  : std::any_of(std::begin(books), std::end(books), [&](int* b) { return *b < c.amount; }))
        return refuse(c.refusal);

    if (c.counter)
        *c.counter -= c.amount;
    else
        for (int* b : books) *b -= c.amount;
    if (aud) aud->play();
    const size_t e = static_cast<size_t>(k - 1);
    Particles* effect = e < pars().size() ? pars()[e].get() : nullptr;
    // A running effect is stopped here and played again near the end, so quick repeats each show
    // it.
    if (effect && effect->isPlaying()) effect->stop();
    drawcounter(k);
    xbar += 2;
    if (data) {
        database::group together(data.get());   // the sacrifice and the bar it fills
        if (c.counter) {
            // Indexed by k - 1, in the order of costof(). Index 1 is not read, since the books
            // take the other branch.
            static const char* const keys[] = {"ores", "", "awakenbooks", "upstar", "magma", "darkingot", "gold", "upform"};
            data->sendnormaldata(keys[e], *c.counter);
        } else {
            data->sendnormaldata("bookspd", inv->bookspd);
            data->sendnormaldata("bookattk", inv->bookattk);
            data->sendnormaldata("bookdef", inv->bookdef);
            data->sendnormaldata("bookhp", inv->bookhp);
        }
        data->sendnormaldata("xbar", xbar);
    }
    if (effect) effect->play();
    smallupdate();
}

void xhero::sacrifice1() { sacrifice(1); }
void xhero::sacrifice2() { sacrifice(2); }
void xhero::sacrifice3() { sacrifice(3); }
void xhero::sacrifice4() { sacrifice(4); }
void xhero::sacrifice5() { sacrifice(5); }
void xhero::sacrifice6() { sacrifice(6); }
void xhero::sacrifice7() { sacrifice(7); }
void xhero::sacrifice8() { sacrifice(8); }

void xhero::open() {
    smallupdate();
    for (int k = 1; k <= 8; ++k) drawcounter(k);
}

void xhero::smallupdate() {
    // The summon object follows the bar, so the sacrifice that reaches 100 reveals it at once.
    show(summonob, xbar >= 100);
    if (!tempob) return;
    if (auto* a = tempob->get<Animator>()) {
        a->reset();
        // The attack starts when the current animation has run through once outside a transition,
        // or from idle. Quick sacrifices therefore don't restart a swing halfway.
        if ((a->normalizedTime() >= 1 && !a->inTransition()) || a->state() == "idle") a->play("attack");
    }
}

void xhero::next() {
    // Wraps at both ends of the kinds on offer, here from the last to 0 and in back() from 0 to
    // the last.
    savedindex = savedindex >= kinds - 1 ? 0 : savedindex + 1;
    choose();
}

void xhero::back() {
    savedindex = savedindex <= 0 ? kinds - 1 : savedindex - 1;
    choose();
}

// Places a copy of the selected kind's figure under the given object, or returns null when the
// stand, the template or its third animation object is missing. The scale multiplies the figure's
// own, so a figure of scale 2 on a 0.8 stand becomes 1.6.
Object* xhero::figure(Object* at, float scale) {
    if (!bm || !at) return nullptr;
    const size_t kind = static_cast<size_t>(firstkind + savedindex);
    if (kind >= bm->herotemplates.size() || !bm->herotemplates[kind]) return nullptr;
    const hero& tmpl = *bm->herotemplates[kind];
    if (tmpl.anis().size() < 3 || !tmpl.anis()[2]) return nullptr;
    Object& fig = scene().instantiate(*tmpl.anis()[2], at);
    fig.position = {};
    fig.scale = {fig.scale.x * scale, fig.scale.y * scale, fig.scale.z * scale};
    fig.setActive(true);
    return &fig;
}

void xhero::choose() {
    // The old preview goes first; tempob is then overwritten, with null if the kind has no figure.
    if (tempob) scene().destroy(tempob.get());
    tempob = figure(stand.get(), 0.8f);
    if (tempob) tempob->sortingOrder = 12;
}

// Drains the first 4 at once, so a second call during the forge finds the bar below 100 and is
// refused. The drain stays in memory: the database keeps the full bar until finishdat() stores 0.
void xhero::summon() {
    if (xbar < 100) return refuse("X-Bar isn't full");
    if (heroinv && heroinv->getcount() >= heroinv::slots) return refuse(yget ? yget->gettext(1071) : std::string());
    show(ban);
    xbar -= 4;
    if (!pars().empty() && pars()[0]) pars()[0]->play();
    if (aud) aud->play();
    if (showbar) showbar->setText(building(4));
    using step = void (xhero::*)();
    static constexpr step steps[] = {&xhero::phase1,  &xhero::phase2,  &xhero::phase3,  &xhero::phase4,
                                     &xhero::phase5,  &xhero::phase6,  &xhero::phase7,  &xhero::phase8,
                                     &xhero::phase9,  &xhero::phase10, &xhero::phase11, &xhero::phase12,
                                     &xhero::phase13, &xhero::phase14};
    // steps and phases run in parallel, so a new phase needs an entry in both. The lambda copies
    // its step, as the loop variable is gone when the timer fires.
    for (size_t i = 0; i < phases.size(); ++i)
        invoke("phase" + std::to_string(i + 1), phases[i].at, [this, s = steps[i]] { (this->*s)(); });
    invoke("finishdat", finishat, [this] { finishdat(); });
}

// n counts from 1, matching the phase names, and must lie between 1 and 14.
void xhero::phase(int n) {
    const phasestep& p = phases[static_cast<size_t>(n - 1)];
    xbar -= p.drain;
    if (showbar) showbar->setText(building(p.percent));
    for (int e : p.effects)
        if (static_cast<size_t>(e) < pars().size() && pars()[static_cast<size_t>(e)]) pars()[static_cast<size_t>(e)]->play();
    if (aud) aud->play();
    // The second half of the forge plays the sound through the second source as well.
    if (n >= 8 && aud2) aud2->play();
}

void xhero::phase1() { phase(1); }
void xhero::phase2() { phase(2); }
void xhero::phase3() { phase(3); }
void xhero::phase4() { phase(4); }
void xhero::phase5() { phase(5); }
void xhero::phase6() { phase(6); }
void xhero::phase7() { phase(7); }
void xhero::phase8() { phase(8); }
void xhero::phase9() { phase(9); }
void xhero::phase10() { phase(10); }
void xhero::phase11() { phase(11); }
void xhero::phase12() { phase(12); }
void xhero::phase13() { phase(13); }
void xhero::phase14() { phase(14); }

void xhero::finishdat() {
    // The roster may have filled during the forge: then nothing is spent and the full bar
    // stays, as it still is in the database, and the overlay comes down.
    if (heroinv && heroinv->getcount() >= heroinv::slots) {
        xbar = 100;
        show(ban, false);
        smallupdate();
        refuse(yget ? yget->gettext(1071) : std::string());
        return;
    }
    // From here the summon goes through. The button that endz() enables stays as it was for one
    // more second while the result animation starts.
    show(summonob, false);
    invoke("endz", 1, [this] { endz(); });
    show(anip);
    if (anip)
        if (auto* a = anip->get<Animator>()) {
            a->reset();
            a->play("sum");
        }
    if (tempob2) scene().destroy(tempob2.get());
    // Uses the same kind number as addhero() below, so the figure on show is the hero added.
    tempob2 = figure(stand2.get(), 0.34f);
    xbar = 0;
    {
        // The spent bar and the hero it forged are stored together.
        database::group together(data.get());
        if (data) data->sendnormaldata("xbar", 0);
        if (heroinv) heroinv->addhero(firstkind + savedindex);
    }
    if (aud2) aud2->play();
    if (sumaud) sumaud->play();
    // Set directly, because update() would take up to ten seconds to lower a full bar.
    if (barfill) barfill->setFill(0);
    if (showbar) showbar->setText("Transformation 0%");
}

void xhero::endz() {
    if (butz) butz->interactable = true;
}

// Disables the button again for the next summon and clears tempob2 after destroying its figure, so
// finishdat() won't destroy it a second time.
void xhero::closes() {
    if (butz) butz->interactable = false;
    if (tempob2) scene().destroy(tempob2.get());
    tempob2.reset();
}

// Moves the drawn bar by a tenth of its length per second, so the 2 points of one sacrifice take
// about 0.2 seconds.
void xhero::update(float dt) {
    if (!barfill) return;
    const float target = static_cast<float>(xbar) / 100;
    const float fill = barfill->fill();
    if (fill < target) {
        barfill->setFill(fill + 0.1f * dt);
        // The label changes while the bar rises, not while it falls, which leaves the forge's
        // building text in place.
        if (showbar) showbar->setText("Transformation " + fmtWhole(barfill->fill() * 100) + "%");
    } else if (fill > target + 0.03f) {
        barfill->setFill(fill - 0.1f * dt);
    }
}

}  // namespace gm
