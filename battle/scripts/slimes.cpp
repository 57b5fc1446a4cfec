/*
 * Runs the egg's self-heal and invincibility, and the queen's stripping hit and health-for-skill
 * trade. Attack and uskill only open the action; the effect lands 0.2 seconds later in del or
 * finishskill, which then schedules the inherited dpo.
 */
#include "battle/scripts/slimes.h"

#include "battle/scripts/scriptshape.h"

namespace gm {

// Although the egg heals only itself, beginattack still refuses the action when it has no target.
void darkegg::attack() {
    if (!hero || !shape::beginattack(*hero, par)) return;
    invoke("del", 0.2, [this] { del(); });
}

void darkegg::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) {
        const float gain = 0.2f * hero->maxhealth;
        shape::heal(*hero, *hero, gain);
    }
    invoke("dpo", 0.5, [this] { dpo(); });
}

void darkegg::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    invoke("finishskill", 0.2, [this] { finishskill(); });
}

void darkegg::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        shape::text(*hero, *hero, "heal", "+3 invincibility");
        // Adds to charges already held, so 2 become 5; the icons are refreshed at the end of this
        // step.
        hero->invisible += 3;
    }
    invoke("dpo", 0.5, [this] { dpo(); });
    if (hero) hero->buffsanddebuffs();
}

void slimequeen::attack() {
    if (!hero || !shape::beginattack(*hero, par)) return;
    invoke("del", 0.2, [this] { del(); });
}

void slimequeen::del() {
    shape::play(par);
    shape::play(aud);
    if (hero && hero->target) {
        // Stripped first, so no charge absorbs the hit.
        shape::strip(*hero->target);
        shape::hit(*hero, hero->target, 2, 0);
    }
    invoke("dpo", 0.5, [this] { dpo(); });
}

void slimequeen::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    invoke("finishskill", 0.2, [this] { finishskill(); });
}

void slimequeen::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        gm::hero& u = *hero;
        // A local copy, because the member `hero` goes away with the script and could not be
        // tested then.
        const Ref<gm::hero> self = hero;
        // The price is taken from the maximum, not from what is left: with 300 of 1000 she drops
        // to -100 and dies.
        u.health -= 0.4f * u.maxhealth;
        if (u.health <= 0) u.die(self);
        // Her death's effects may have removed her, and this script with her.
        if (!self) return;
        shape::healthbar(u);
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(u), &u)) a->skilltimes += 1;
    }
    invoke("dpo", 0.5, [this] { dpo(); });
}

}  // namespace gm
