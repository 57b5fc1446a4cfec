/*
 * Portrait presses go to the controller by index, while the boss bar and the stun marker poll
 * their unit every frame.
 */
#include "battle/battlepieces.h"

#include "battle/battlesys.h"
#include "battle/hero.h"

namespace gm {

void heromini::down() {
    if (bm) bm->opendown(index);
}

void heromini::up() {
    if (!bm) return;
    // Must come before the text is hidden: showskills() refuses while it is up, so a long hold
    // does not also fire the ultimate.
    bm->showskills(index);
    bm->cancelshowskill();
}

void bosshp::setoz(const Ref<hero>& unit) {
    boss = unit;
    object().setActive(true);
    if (ani) ani->play();
}

void bosshp::again() {
    if (boss) boss->health = boss->maxhealth;
    if (ani) ani->play();
}

void bosshp::update(float dt) {
    if (!boss || (ani && ani->isPlaying())) return;
    const hero& b = *boss;
    if (fillz) fillz->setFill(b.health > 0 ? b.health / b.maxhealth : 0);
    if (fillz2) {
        const float t = b.skillbar / 100;
        if (fillz2->fill() < t) fillz2->setFill(fillz2->fill() + 0.5f * dt);
        // A rise creeps at 0.5 per second; after a drop from 90 to 20 the fill of 0.9 exceeds 0.25
        // and snaps to 0.2.
        if (fillz2->fill() > t + 0.05f) fillz2->setFill(t);
    }
}

void stunimmu::update(float) {
    if (hero && hero->stun > 0) {
        hero->stun = 0;
        hero->buffsanddebuffsafteraettack();
    }
}

}  // namespace gm
