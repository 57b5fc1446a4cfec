/*
 * Gives the ladder modes their common steps: putting copies of hero templates into a battle,
 * paying a wallet counter, showing what was paid, and telling whether a battle may start. Spawned
 * units go through spawn, which files them in the battle's enemy or player list; the caller then
 * sets stats, calls launch and picks a stand. singlehero walks that whole path for one roster
 * hero. Nothing is kept here between calls: the state lives in the battle, inventory and widgets
 * passed in.
 */
#include "modes/ladders/ladderparts.h"

#include "battle/battlesys.h"
#include "battle/effects.h"
#include "battle/hero.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "gear/items.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"
#include "modes/idle/idlebattle.h"
#include "platform/build.h"

namespace gm::ladder {

namespace {

const std::string* at(const std::vector<std::string>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? &v[static_cast<size_t>(i)] : nullptr;
}

// The new unit is appended, so right after a spawn the list's back() is that unit;
// oneheroarmy::battle counts on this.
hero& spawn(battlesys& bm, const hero& tmpl, int order, std::vector<Ref<hero>>& list) {
    Object& o = bm.scene().instantiate(tmpl.object(), bm.parentzo.get());
    o.setActive(true);
    hero& u = *o.get<hero>();
    list.emplace_back(u);
    u.bm = bm;
    sorting(u, order);
    return u;
}

}  // namespace

void draw(const strip& s, const inventory* inv, int frame, int counter, const std::string& amount) {
    if (inv) {
        if (s.frame)
            if (const std::string* f = at(inv->bgs, frame)) s.frame->sprite = *f;
        if (s.icon)
            if (const std::string* p = at(inv->pics, counter)) s.icon->sprite = *p;
    }
    if (s.amount) s.amount->setText(amount);
    show(s.ob);
}

strip makestrip(Object& parent, const std::string& name) {
    Object& o = hidden(parent, name);
    return {ObjRef(o), o.add<Image>(), o.addChild("icon").add<Image>(), label(o, "amount")};
}

void pay(inventory* inv, database* data, int counter, int amount) {
    if (!inv) return;
    int* c = inv->counterat(counter);
    if (!c) return;
    *c += amount;
    // Saves the new total, not the amount added: a counter at 500 paid 30 is saved as 530.
    if (data) data->sendnormaldata(std::string(inventory::keyof(counter)), *c);
}

hero& spawnenemy(battlesys& bm, const hero& tmpl, int order) { return spawn(bm, tmpl, order, bm.enemies); }
hero& spawnally(battlesys& bm, const hero& tmpl, int order) { return spawn(bm, tmpl, order, bm.heroes); }

void sorting(hero& u, int order) { (u.sortcontrol ? *u.sortcontrol : u.object()).sortingOrder = order; }

void stand(hero& u, const std::vector<ObjRef>& points, size_t i) {
    if (i < points.size() && points[i]) u.object().position = points[i]->position;
}

// Works on the current values, so repeated calls compound: a factor of 90 followed by one of 4
// gives 360.
void scale(hero& u, float health, float rest) {
    u.maxhealth *= health;
    u.dmg *= rest;
    u.defence *= rest;
    u.speed *= rest;
}

hero* singlehero(battlesys& bm, const heroinv& inv, int slot, int order, size_t standat) {
    if (slot < 0 || slot >= heroinv::slots) return nullptr;
    const hero* tmpl = bm.gettemplate(inv.heroesindex[slot]);
    if (!tmpl) return nullptr;
    hero& u = spawnally(bm, *tmpl, order);
    const int L = inv.heroeslvl[slot];
    // Levelled stats start from the template's base values, not from the copy's, and are in place
    // before launch runs.
    u.maxhealth = mainhero::herostat(tmpl->maxhealth, L, items::getstats(0, inv.eq1[slot]));
    u.dmg = mainhero::herostat(tmpl->dmg, L, items::getstats(1, inv.eq2[slot]));
    u.defence = mainhero::herostat(tmpl->defence, L, items::getstats(2, inv.eq3[slot]));
    u.speed = mainhero::herostat(tmpl->speed, L, items::getstats(3, inv.eq4[slot]));
    u.launch(inv.heroesform[slot], L, 0);
    stand(u, bm.posally, standat);
    // Copied after the launch: its void activation sees the template's own artifact.
    u.tskill1 = inv.tskill1[slot];
    u.tskill2 = inv.tskill2[slot];
    u.tskill3 = inv.tskill3[slot];
    u.tskill4 = inv.tskill4[slot];
    u.tskill5 = inv.tskill5[slot];
    u.tskill6 = inv.tskill6[slot];
    u.tskill7 = inv.tskill7[slot];
    u.voidz = inv.voidf[slot];
    // A rune point is worth a quarter of a percent: 40 points add 40 * 0.25 / 100 = 0.1. A hero at
    // exactly level 100, or 300 for the second rune, gets nothing yet.
    if (L > 100) u.dmgreduc += inv.herorunes1[slot] * 0.25f / 100;
    if (L > 300) u.dmgignore += inv.herorunes2[slot] * 0.25f / 100;
    return &u;
}

bool chosen(const heroinv* inv, int slot) {
    return inv && slot >= 0 && slot < heroinv::slots && inv->heroesindex[slot] >= 1;
}

void popup(hero& u, const std::string& words) {
    const Ref<Animator> a = u.createmad();
    if (!a) return;
    a->play("dmg");
    // Climbs from the animator's object to the nearest one carrying destroy, or to the root,
    // because the label is searched from there down.
    Object* top = &a->object();
    while (top->parent() && !top->get<destroy>()) top = top->parent();
    if (Label* l = top->getInChildren<Label>()) l->setText(words);
}

std::string text(const ygettconstant* yget, int n) { return yget ? yget->gettext(n) : std::string(); }

// A null battle counts as not held, so callers have to test bm themselves. Only the first-stage
// case puts up a message; a shown battle menu refuses silently.
bool held(const battlesys* bm, const ObjRef& error) {
    if (!bm) return false;
    if (idlebattle::firststage(bm->idle)) {
        showmessage(error, idlebattle::firststagenote(bm->idle));
        return true;
    }
    return shown(bm->battlemenu);
}

}  // namespace gm::ladder
