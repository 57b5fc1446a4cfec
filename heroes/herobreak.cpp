// Hero break: marked heroes leave the roster for good, paying back their refund and a
// reward by grade. The removals and the payment are stored as one update, so a hero is
// never paid for while it stays stored, nor removed unpaid.
#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "core/database.h"
#include "core/pathseg.h"
#include "core/records.h"
#include "gear/inventory.h"
#include "gear/voidz.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "heroes/mainhero.h"
#include "heroes/power.h"
#include "heroes/smhero.h"
#include "platform/engine.h"

namespace gm {

namespace {

int sum(int a, int b) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + std::max(b, 0), 0, INT_MAX));
}

}  // namespace

mainhero::breakpay mainhero::breakvalue(const gm::heroinv& roster, int slot) {
    breakpay p;
    const int kind = roster.heroesindex[slot];
    p.refund = getrefund(roster, slot);
    static constexpr int lava[] = {1, 2, 10, 100, 1125, 11125, 75000, 450000};
    const int tier = gm::heroinv::getier(kind);
    if (kind >= 40)
        p.darkingot = 38;
    else
        p.lava = lava[tier - 1];
    return p;
}

void mainhero::addup(breakpay& t, const breakpay& one) {
    herorefund& a = t.refund;
    const herorefund& b = one.refund;
    a.gold = sum(a.gold, b.gold);
    a.upstar = sum(a.upstar, b.upstar);
    a.upform = sum(a.upform, b.upform);
    a.magma = sum(a.magma, b.magma);
    a.awakenbooks = sum(a.awakenbooks, b.awakenbooks);
    a.ores = sum(a.ores, b.ores);
    a.bookhp = sum(a.bookhp, b.bookhp);
    a.bookattk = sum(a.bookattk, b.bookattk);
    a.bookdef = sum(a.bookdef, b.bookdef);
    a.bookspd = sum(a.bookspd, b.bookspd);
    t.lava = sum(t.lava, one.lava);
    t.darkingot = sum(t.darkingot, one.darkingot);
}

// A slot counts as marked only while it holds a hero: an empty slot has nothing to break.
bool mainhero::marked(int slot) const {
    if (!heroinv || slot >= static_cast<int>(heroinv->heroes.size())) return false;
    const smhero* cell = heroinv->heroes[static_cast<size_t>(slot)].get();
    return cell && heroinv->heroesindex[static_cast<size_t>(slot)] >= 0 && shown(cell->parts().breakoob);
}

void mainhero::openbreak() {
    if (!heroinv) return;
    for (const Ref<smhero>& c : heroinv->heroes) {
        if (!c) continue;
        show(c->parts().breakhnadler);
        show(c->parts().breakoob, false);
    }
}

void mainhero::closebreak() {
    if (!heroinv) return;
    for (const Ref<smhero>& c : heroinv->heroes) {
        if (!c) continue;
        show(c->parts().breakhnadler, false);
        show(c->parts().breakoob, false);
    }
}

void mainhero::calcs() {
    breakpay t;
    for (int s = 0; s < heroinv::slots; ++s)
        if (marked(s)) addup(t, breakvalue(*heroinv, s));
    const herorefund& r = t.refund;
    const int amounts[] = {r.gold,    r.upstar,  r.upform,  r.awakenbooks, r.ores,   r.bookhp,
                           r.bookattk, r.bookdef, r.bookspd, r.magma,      t.lava, t.darkingot};
    for (size_t i = 0; i < std::size(amounts); ++i) label(showbreak(), i, amounts[i]);
}

void mainhero::breakheroes() {
    if (!heroinv) return;
    std::vector<int> chosen;
    for (int s = 0; s < heroinv::slots; ++s)
        if (marked(s) && !breaking_.count(s)) chosen.push_back(s);
    // The marks go at once, so a second press cannot break (or pay for) the same heroes.
    for (const Ref<smhero>& c : heroinv->heroes)
        if (c) show(c->parts().breakoob, false);
    if (chosen.empty()) return finishbreak({});

    if (!reference.valid()) reference = engine().db();
    if (!data) return;
    const std::string uid = data->server ? data->server->stringo[0] : std::string();
    const DbRef heroes = childseg(childseg(reference.child("serverXs"), inv ? inv->servername : std::string())
                                      .child("playerdata"),
                                  uid)
                             .child("hero");
    // The removals and everything the break pays are one update. The roster and the
    // wallet change at once; a refused update takes them back, as the database did.
    auto undo = std::make_shared<undolist>();
    for (int s : chosen) breaking_.insert(s);
    database::group together(data.get(), safe([this, chosen, undo](const DbResult& r) {
        for (int s : chosen) breaking_.erase(s);
        if (r.completed()) return;
        for (auto it = undo->rbegin(); it != undo->rend(); ++it) (*it)();
        if (lineup) lineup->setz();
        heroinv->setui();
        choosefirst();
        if (power) power->calcpower();
    }));
    for (int s : chosen) data->sendvalue(heroes.child(std::to_string(s)), Json());
    finishbreak(chosen, undo.get());
}

void mainhero::finishbreak(std::vector<int> removed, undolist* undo) {
    std::sort(removed.begin(), removed.end());
    gm::heroinv& h = *heroinv;
    breakpay t;
    for (int s : removed) {
        if (h.heroesindex[s] < 0) continue;
        addup(t, breakvalue(h, s));
        if (undo) {
            std::vector<std::pair<heroinv::slotints*, int>> kept;
            for (auto* v : {&h.heroesindex, &h.heroesform, &h.eq1, &h.eq2, &h.eq3, &h.eq4, &h.tskill1, &h.tskill2,
                            &h.tskill3, &h.tskill4, &h.tskill5, &h.tskill6, &h.tskill7, &h.herorunes1, &h.heroeslvl,
                            &h.herorunes2, &h.voidf})
                kept.emplace_back(v, (*v)[s]);
            undo->push_back([kept, s] {
                for (auto [v, x] : kept) (*v)[s] = x;
            });
        }
        if (lineup) {
            for (auto [positions, key] : {std::pair{&lineup->lineupindex, "lineupindex"},
                                          std::pair{&lineup->lineupdefense, "lineupdefense"}}) {
                auto p = std::find(positions->begin(), positions->end(), s);
                if (p == positions->end()) continue;
                *p = -1;
                if (undo) undo->push_back([positions, at = p - positions->begin(), s] { (*positions)[at] = s; });
                if (data) data->sendlvl(key + std::to_string(p - positions->begin()), -1);
            }
        }
        if (h.voidf[s] >= 0) {
            if (voidz) voidz->addvoid(h.voidf[s]);
            // Written back as it was before: the database holds that count again.
            if (voidz && undo) undo->push_back([this, kind = h.voidf[s]] { if (voidz) voidz->deductvoid(kind); });
            h.voidf[s] = -1;
        }
        h.heroesindex[s] = -1;
        h.heroesform[s] = 0;
        for (auto* v : {&h.eq1, &h.eq2, &h.eq3, &h.eq4, &h.tskill1, &h.tskill2, &h.tskill3, &h.tskill4, &h.tskill5,
                        &h.tskill6, &h.tskill7, &h.herorunes1, &h.heroeslvl, &h.herorunes2})
            (*v)[s] = 0;
    }
    if (lineup) lineup->setz();
    if (breakaud) breakaud->play();
    if (inv) {
        payrefund(t.refund, t.lava, undo);
        payin(inv->darkingot, "darkingot", t.darkingot, -1, undo);
    }
    h.setui();
    choosefirst();
    // The last hero gone: no gear panel is left to act on an empty slot.
    if (h.getcount() == 0) showgear(false);
    if (power) power->calcpower();
}

}  // namespace gm
