/*
 * Prepares a unit for battle and takes its turns. The launch with arguments picks the look, scales
 * the stats and collects the parts to show or fade; after that, launch() or useskill() plays a
 * turn. Both go through passgate, which uses up stun and stun immunity, then report to the watcher
 * and hand over to the script. The stun counters are shared by passgate, the status icons and
 * update.
 */
#include "battle/hero.h"

#include "battle/battlesys.h"
#include "battle/effects.h"
#include "battle/passive.h"
#include "battle/skill.h"
#include "gear/smallhero.h"
#include "platform/format.h"

namespace gm {

namespace {

// An effect copy under `at`, at its origin with the template's own scale.
Object& placeunder(Scene& scene, const Object& tmpl, Object& at) {
    Object& o = scene.instantiate(tmpl, &at);
    o.position = {};
    o.setActive(true);
    return o;
}

}  // namespace

// Expects the levelled stats to be set already. Forms above 2 multiply them in place, so a second
// call would scale them again. Side 2 is stored as side 1.
void hero::launch(int form, int lvl, int extrras) {
    extravalue = extrras == 2 ? 1 : extrras;
    sm.clear();
    if (buffsleader)
        for (smallhero* c : buffsleader->getAllInChildren<smallhero>()) sm.emplace_back(c);
    if (skills) skills->voidzactivate();
    if (form <= 2) {
        const size_t look = form < 0 ? 0 : static_cast<size_t>(form);
        if (look < anis().size() && anis()[look]) {
            show(anis()[look]);
            ani = anis()[look]->get<Animator>();
        }
    } else {
        if (bm && hitob) {
            // Form 3 takes effect 0 and form 9 effect 6; forms from 10 up share effect 6.
            const size_t fx = static_cast<size_t>(form >= 10 ? 6 : form - 3);
            if (fx < bm->awakenpars.size() && bm->awakenpars[fx]) {
                Object& e = placeunder(scene(), *bm->awakenpars[fx], *hitob);
                e.add<customdest>().timer = 4;
            }
        }
        // Form 4 gives 1.2 on side 1 and 1.5 on the other side.
        const float f = extravalue == 1 ? (form - 2) * 0.1f + 1 : (form - 2) * 0.25f + 1;
        maxhealth *= f;
        dmg *= f;
        defence *= f;
        speed *= f;
        if (anis().size() > 2 && anis()[2]) {
            show(anis()[2]);
            ani = anis()[2]->get<Animator>();
        }
    }
    // Taken after the scaling, so the unit starts full.
    health = maxhealth;
    bars.clear();
    if (healthpas)
        for (Image* i : healthpas->getAllInChildren<Image>()) bars.emplace_back(i);
    if (showlevel) showlevel->setText(fmtWhole(lvl));
    hpz.clear();
    skinz = {};
    if (ani) {
        for (Renderer* r : ani->object().getAllInChildren<Renderer>()) {
            // d1 fades either this first skinned renderer or the plain ones, depending on
            // deathtype.
            if (deathtype && r->skinned && !skinz) skinz = r;
            if (!deathtype && !r->skinned) hpz.emplace_back(r);
        }
    }
    if (passive) passive->form = form;
    if (extravalue == 0 && sortcontrol) sortcontrol->rotation = {0, 179, 0};
    if (passive) passive->ready();
}

// Returns whether the unit may act. A stun of 1 costs this turn and drops to 0. Immunity instead
// uses up one of its own turns, clears any stun and lets the unit act.
bool hero::passgate() {
    if (stunimmunity <= 0) {
        if (stun > 0) {
            --stun;
            buffsanddebuffsafteraettack();
            if (bm) bm->turntimer = 0.1f;
            return false;
        }
    } else {
        --stunimmunity;
        if (stun > 0) stun = 0;
        buffsanddebuffsafteraettack();
    }
    return true;
}

void hero::launch() {
    if (!passgate()) return;
    if (bm && bm->watch) bm->watch->acted(*this, false);
    attack();
}

void hero::useskill() {
    if (skilltimes <= 0) return;
    // Spent before the gate, so a stunned turn still uses up a queued ultimate.
    --skilltimes;
    if (!passgate()) return;
    if (bm && bm->watch) bm->watch->acted(*this, true);
    if (!passive || passive->form <= 0)
        attack();
    else if (skills)
        skills->activeskill();
}

// Takes the first living opponent in list order; if none lives, the old target stays.
void hero::rdyforatk() {
    if (!bm || (extravalue != 0 && extravalue != 1)) return;
    for (const Ref<hero>& u : extravalue == 0 ? bm->enemies : bm->heroes) {
        if (gm::living(u)) {
            target = u;
            return;
        }
    }
}

Ref<Animator> hero::createmad() {
    if (!bm || !bm->takedmg || !bm->layers) return {};
    Object& t = scene().instantiate(*bm->takedmg, bm->layers.get());
    t.add<destroy>().arm();
    t.setActive(true);
    if (hitob) t.position = hitob->position;
    return t.getInChildren<Animator>();
}

void hero::showicon(size_t cell, int count, bool on) {
    if (cell >= sm.size() || !sm[cell]) return;
    sm[cell]->object().setActive(on);
    if (on && sm[cell]->showlevel) sm[cell]->showlevel->setText(fmtWhole(count));
}

void hero::buffsanddebuffsafteraettack() {
    const bool stunned = stun > 0 && stunimmunity <= 0;
    showicon(0, stun, stunned);
    showicon(2, stunimmunity, stunimmunity > 0);
    if (!stunned) {
        // The effect is made once and kept while the stun lasts, so repeated calls do not stack
        // copies.
        if (stunob) scene().destroy(stunob.get());
        stunob = {};
    } else if (!stunob && bm && bm->stunob && stunplace) {
        stunob = placeunder(scene(), *bm->stunob, *stunplace);
    }
}

void hero::buffsanddebuffs() {
    showicon(1, invisible, invisible > 0);
    showicon(3, turndmgtoheal, turndmgtoheal > 0);
}

void hero::d1() {
    const Color faded{1, 1, 1, static_cast<float>(value) / 255.0f};
    for (const Ref<Image>& b : bars)
        if (b) b->color = faded;
    if (deathtype) {
        if (skinz)
            for (Color& c : skinz->materials) c = faded;
    } else {
        for (const Ref<Renderer>& r : hpz)
            if (r) r->color = faded;
    }
    value -= 12;
    // From 255, the steps draw 255, 243 and so on down to 15, then stop at 3.
    if (value >= 12) invoke("d1", 0.12, [this] { d1(); });
}

void hero::update(float dt) {
    if (stunimmunity > 0 && stun > 0) stun = 0;
    if (!(health > 0)) return;
    // Fills by half a bar per second and never lowers the bar here.
    if (Image* bar = showskillbar.get(); bar && bar->fill() < skillbar / 100) bar->setFill(bar->fill() + 0.5f * dt);
}

}  // namespace gm
