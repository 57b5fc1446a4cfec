/*
 * Supplies the shared steps of the hero scripts: pick targets, open an action, then show and apply
 * its results. The begin functions refuse an action without a target, or else lengthen the
 * battle's turn timer and start the animation; the script schedules its own hit step afterwards.
 * Nothing is stored here between calls, so a remembered target lives in the script and is passed
 * in by reference. Effects, sounds, animators and hit points may be absent, and the step that
 * needs one is then skipped.
 */
#include "battle/scripts/scriptshape.h"

#include "battle/battlesys.h"
#include "platform/format.h"
#include "platform/widgets.h"

namespace gm::shape {

namespace {
// Lets foes and allies return a reference even when the unit has no battle or no side.
const units kNone;
}

// The result is the battle's own list, not a copy; scripts that hit several units loop over the
// filtered copies made below.
const units& foes(const hero& u) {
    if (!u.bm || (u.extravalue != 0 && u.extravalue != 1)) return kNone;
    return u.extravalue == 0 ? u.bm->enemies : u.bm->heroes;
}

const units& allies(const hero& u) {
    if (!u.bm || (u.extravalue != 0 && u.extravalue != 1)) return kNone;
    return u.extravalue == 0 ? u.bm->heroes : u.bm->enemies;
}

// Walks from the back, so with A and B living and C fallen in the last slot it returns B.
Ref<hero> lastliving(const units& list) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (living(*it)) return *it;
    return {};
}

// Returns a new list, so a unit that falls while the caller loops does not disturb the iteration.
units everyliving(const units& list, const hero* except) {
    units out;
    for (const Ref<hero>& u : list)
        if (living(u) && u.get() != except) out.push_back(u);
    return out;
}

units firstliving(const units& list, size_t n) {
    units out;
    for (const Ref<hero>& u : list) {
        if (out.size() >= n) break;
        if (living(u)) out.push_back(u);
    }
    return out;
}

// Compares fractions, not points: 50 of 100 (0.5) is weaker than 30 of 40 (0.75). Only a strictly
// greater fraction is swapped, which is what keeps equal units in list order.
Ref<hero> weakest(const units& list) {
    units order = everyliving(list);
    auto frac = [](const Ref<hero>& u) { return u->health / u->maxhealth; };
    for (size_t pass = 0; pass < order.size(); ++pass)
        for (size_t i = 0; i + 1 < order.size(); ++i)
            if (frac(order[i]) > frac(order[i + 1])) std::swap(order[i], order[i + 1]);
    return order.empty() ? Ref<hero>() : order.front();
}

bool beginattack(hero& u, const ObjRef& par, float turntime, bool placepar) {
    if (u.health <= 0) return false;
    u.rdyforatk();
    if (!u.target) return false;
    // Added only after both checks, so a refused action does not lengthen the turn.
    if (u.bm) u.bm->turntimer += turntime;
    if (placepar && par && u.target->hitob) par->position = u.target->hitob->position;
    if (u.ani) {
        u.ani->reset();
        u.ani->play("attack");
    }
    return true;
}

void chooselast(const hero& u, Ref<hero>& target) {
    if (Ref<hero> last = lastliving(foes(u))) target = last;
}

bool beginultimate(hero& u, float turntime) {
    u.rdyforatk();
    if (!u.target) return false;
    if (u.ani) u.ani->reset();
    if (u.bm) u.bm->turntimer += turntime;
    if (u.ani) u.ani->play("attack");
    return true;
}

// Leaves the unit's own target alone: it neither calls rdyforatk nor reads u.target.
bool beginultimate(hero& u, const Ref<hero>& on, const ObjRef& fx, float turntime) {
    if (!on) return false;
    if (u.ani) u.ani->reset();
    if (u.bm) u.bm->turntimer += turntime;
    moveto(fx, *on);
    if (u.ani) u.ani->play("attack");
    return true;
}

void place(const ObjRef& fx, const hero& on) {
    moveto(fx, on);
    play(fx);
}

void moveto(const ObjRef& fx, const hero& on) {
    if (fx && on.hitob) fx->position = on.hitob->position;
}

void moveto(const ObjRef& fx, const Ref<hero>& on) {
    if (on) moveto(fx, *on);
}

// An effect with Particles is played; one without is switched on instead.
void play(const ObjRef& fx) {
    if (!fx) return;
    if (Particles* p = fx->get<Particles>())
        p->play();
    else
        fx->setActive(true);
}

void play(const Ref<AudioSource>& sound) {
    if (sound) sound->play();
}

Object* copyto(const ObjRef& fx, const hero& on) {
    if (!fx || !on.hitob) return nullptr;
    Object& c = fx->scene().instantiate(*fx, on.hitob.get());
    // The copy is a child of the hit point, so a zero local position puts it exactly there.
    c.position = {};
    c.scale = fx->scale;
    c.setActive(true);
    if (Particles* p = c.get<Particles>()) p->play();
    return &c;
}

void hit(hero& u, const Ref<hero>& target, float k, int index) {
    if (target) target->takedamage(k * u.dmg, index, Ref<hero>(u));
}

void strikelast(hero& u, Ref<hero>& target, const ObjRef& fx, const Ref<AudioSource>& sound,
                float k, int index) {
    // Overwrites the earlier choice even with none, unlike chooselast, so a fallen foe is not
    // kept.
    target = lastliving(foes(u));
    if (!target) return;
    place(fx, *target);
    play(sound);
    hit(u, target, k, index);
}

void heal(hero& actor, hero& on, float gain) {
    text(actor, on, "heal", plus(gain));
    // No cap at maxhealth is applied here: 90 of 100 healed by 20 becomes 110.
    on.health += gain;
    healthbar(on);
}

void text(hero& actor, const hero& on, const std::string& state, const std::string& words) {
    Ref<Animator> a = actor.createmad();
    if (!a) return;
    // The text's own object is the one directly under the layer of floating texts.
    Object* t = &a->object();
    // Without a battle this is null, and the climb below ends at the topmost object.
    const Object* layers = actor.bm ? actor.bm->layers.get() : nullptr;
    while (t->parent() && t->parent() != layers) t = t->parent();
    if (on.hitob) t->position = on.hitob->position;
    a->play(state);
    if (Label* l = t->getInChildren<Label>()) l->setText(words);
}

std::string plus(float amount) {
    return "+" + fmtWhole(amount);
}

void healthbar(hero& u) {
    if (u.showhealth) u.showhealth->setFill(u.health / u.maxhealth);
}

// Clears without looking at what is held, and leaves stun as it is.
void strip(hero& u) {
    u.invisible = 0;
    u.turndmgtoheal = 0;
    u.stunimmunity = 0;
    u.buffsanddebuffs();
    u.buffsanddebuffsafteraettack();
}

void takecharges(hero& u) {
    if (u.invisible > 0) {
        u.invisible = 0;
        u.buffsanddebuffs();
    }
    if (u.stunimmunity > 0) {
        u.stunimmunity = 0;
        u.buffsanddebuffsafteraettack();
    }
    if (u.turndmgtoheal > 0) {
        u.turndmgtoheal = 0;
        u.buffsanddebuffs();
    }
}

}  // namespace gm::shape
