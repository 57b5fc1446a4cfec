/*
 * Checks the building blocks that unit scripts share: beginning an action, choosing targets,
 * playing effects, showing gains and stripping charges. A small component joins them into a whole
 * attack and ultimate and counts the steps it reaches, so the tests can read timings from counters
 * while they advance the engine clock by hand. The action begins at once, its effect step follows
 * 0.2 s later and the closing step 0.5 s after that. When a begin call returns false, nothing is
 * scheduled.
 */
#include "battle/scripts/scriptshape.h"

#include <gtest/gtest.h>

#include "scriptfixture.h"
#include "gear/smallhero.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::ScriptField;

// A script of the standard shape, as the hero scripts are written.
class probe : public Comp<probe> {
public:
    // Must be set before either action is called: both dereference it without a check.
    Ref<gm::hero> hero;
    ObjRef par, skillpar;
    Ref<AudioSource> aud, skillaud;
    int hits = 0, finishes = 0, dpos = 0;

    // A successful beginattack has already chosen the target, taken the turn time, started the
    // animation and moved `par` to the target's hit point. Only the delayed step is left to queue.
    void attack() {
        if (!shape::beginattack(*hero, par)) return;
        invoke("del", 0.2, [this] { del(); });
    }
    // The target is read now, 0.2 s after the attack began, so it may have died or left the scene
    // meanwhile. `hits` counts the step itself, whether or not the blow lands on anyone.
    void del() {
        shape::play(par);
        shape::play(aud);
        ++hits;
        shape::hit(*hero, hero->target, 1, 0);
        invoke("dpo", 0.5, [this] { dpo(); });
    }
    void uskill() {
        if (!shape::beginultimate(*hero)) return;
        invoke("finishskill", 0.2, [this] { finishskill(); });
    }
    void finishskill() {
        shape::play(skillpar);
        shape::play(skillaud);
        ++finishes;
        invoke("dpo", 0.5, [this] { dpo(); });
    }
    // Counts and does nothing else, so a test can see when the action closes without further
    // effects on the battle.
    void dpo() { ++dpos; }
};

// Three of ours, with the component on unit 0 and its effects and sounds on child objects. No foe
// is placed here: tests add their own, and one needs the enemy side empty at first.
class ScriptShape : public ScriptField {
protected:
    probe* p = nullptr;
    void SetUp() override {
        ScriptField::SetUp();
        place(0, 0, 1);
        place(1, 1, 2);
        place(2, 2, 3);
        bm->readynormal();
        me = &unit(0);
        p = &me->object().add<probe>();
        p->hero = *me;
        Object& fx = me->object().addChild("par");
        fx.add<Particles>();
        p->par = fx;
        p->aud = me->object().addChild("aud").add<AudioSource>();
        Object& sfx = me->object().addChild("skillpar");
        sfx.add<Particles>();
        p->skillpar = sfx;
        p->skillaud = me->object().addChild("skillaud").add<AudioSource>();
    }
};

TEST_F(ScriptShape, StandardAttackStepsAndTimings) {
    hero& foe = enemy(3);
    foe.hitob->position = {7, 1, 0};
    bm->turntimer = 0;
    p->attack();
    EXPECT_EQ(me->target.get(), &foe);
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    EXPECT_EQ(p->par->position, (Vec3{7, 1, 0}));
    EXPECT_EQ(me->ani->state(), "attack");
    EXPECT_EQ(me->ani->normalizedTime(), 0);
    w.engine.advanceSeconds(0.19);
    EXPECT_EQ(p->hits, 0);
    w.engine.advanceSeconds(0.02);
    EXPECT_EQ(p->hits, 1);
    EXPECT_EQ(p->par->get<Particles>()->plays(), 1);
    EXPECT_EQ(p->aud->plays(), 1);
    // The clock stands at 0.21 s. Another 0.48 makes 0.69, just short of the closing step at 0.2 +
    // 0.5 = 0.7 s, and the 0.02 after it passes that point.
    w.engine.advanceSeconds(0.48);
    EXPECT_EQ(p->dpos, 0);
    w.engine.advanceSeconds(0.02);
    EXPECT_EQ(p->dpos, 1);
}

TEST_F(ScriptShape, StandardUltimateStepsAndTimings) {
    enemy(3);
    // Starting from 0.5 shows that the ultimate adds its time instead of setting it: 0.5 + 1.5 =
    // 2.
    bm->turntimer = 0.5f;
    p->uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 2);
    EXPECT_EQ(me->ani->state(), "attack");
    w.engine.advanceSeconds(0.21);
    EXPECT_EQ(p->finishes, 1);
    EXPECT_EQ(p->skillpar->get<Particles>()->plays(), 1);
    EXPECT_EQ(p->skillaud->plays(), 1);
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(p->dpos, 1);
    // The ultimate does not look at the unit's own health.
    me->health = 0;
    p->uskill();
    w.engine.advanceSeconds(0.21);
    EXPECT_EQ(p->finishes, 2);
}

TEST_F(ScriptShape, NoActionWithoutLifeOrTarget) {
    // No foe was ever there: no time, no animation, nothing scheduled.
    bm->turntimer = 0;
    p->attack();
    p->uskill();
    EXPECT_EQ(bm->turntimer, 0);
    EXPECT_EQ(me->ani->state(), "idle");
    EXPECT_FALSE(p->isInvoking("del"));
    EXPECT_FALSE(p->isInvoking("finishskill"));
    // A dead unit does not attack.
    hero& foe = enemy(3);
    me->health = 0;
    p->attack();
    EXPECT_EQ(bm->turntimer, 0);
    // The refusal comes before a target is stored, although a living foe is there to be chosen.
    EXPECT_FALSE(me->target);
    // A dead but not yet removed target is still acted on; a removed one is not.
    me->health = 10;
    p->attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    foe.health = 0;
    // No living foe is left to choose, so the action runs on the target kept from the previous
    // attack and the time goes from 1 to 2.
    p->attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 2);
    w.engine.scene().destroy(&foe.object());
    w.engine.advanceSeconds(0.3);   // the two hits still due land on nothing
    // Each attack queued its own `del`; the second did not replace the first.
    EXPECT_EQ(p->hits, 2);
    p->attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 2);
    EXPECT_FALSE(p->isInvoking("del"));
}

TEST_F(ScriptShape, SidesAndTargetRules) {
    hero& a = enemy(3);
    hero& b = enemy(4);
    hero& c = enemy(5);
    // Side 0 fights the enemies; side 1 the player's team, and its allies are the enemies.
    EXPECT_EQ(&shape::foes(*me), &bm->enemies);
    EXPECT_EQ(&shape::allies(*me), &bm->heroes);
    EXPECT_EQ(&shape::foes(a), &bm->heroes);
    EXPECT_EQ(&shape::allies(a), &bm->enemies);

    c.health = 0;
    // `c` is last in the list but dead, so the choice falls back to `b`.
    EXPECT_EQ(shape::lastliving(bm->enemies).get(), &b);
    const shape::units all = shape::everyliving(bm->heroes);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].get(), me);
    const shape::units others = shape::everyliving(bm->heroes, me);
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0].get(), &unit(1));
    a.health = 0;
    // The 2 is an upper limit: with `a` and `c` dead, the result holds `b` alone.
    const shape::units two = shape::firstliving(bm->enemies, 2);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].get(), &b);
    b.health = 0;
    EXPECT_FALSE(shape::lastliving(bm->enemies));

    // The weakest by health fraction; equal fractions keep list order.
    unit(0).health = unit(0).maxhealth * 0.5f;
    unit(1).health = unit(1).maxhealth * 0.25f;
    unit(2).health = unit(2).maxhealth * 0.25f;
    EXPECT_EQ(shape::weakest(bm->heroes).get(), &unit(1));
    // At zero health this unit has the lowest fraction of all, yet the dead are passed over and
    // the other quarter-health unit is chosen.
    unit(1).health = 0;
    EXPECT_EQ(shape::weakest(bm->heroes).get(), &unit(2));
}

TEST_F(ScriptShape, GainTextsHealthBarsAndStrips) {
    hero& ally = unit(1);
    ally.hitob->position = {5, 5, 0};
    shape::text(*me, ally, "heal", shape::plus(12.5f));
    // The new text is the last child of the layer, so it is fetched from the end.
    Object* t = bm->layers->childAt(bm->layers->childCount() - 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->position, (Vec3{5, 5, 0}));
    EXPECT_EQ(t->getInChildren<Label>()->text(), "+13");
    EXPECT_EQ(t->getInChildren<Animator>()->state(), "heal");
    // 0.4 rounds to zero, which leaves the sign with no digit.
    EXPECT_EQ(shape::plus(0.4f), "+");
    // A heal may lift health past the maximum; the bar shows full.
    ally.health = ally.maxhealth * 1.2f;
    shape::healthbar(ally);
    EXPECT_EQ(ally.showhealth->fill(), 1);
    ally.health = ally.maxhealth / 4;
    shape::healthbar(ally);
    EXPECT_FLOAT_EQ(ally.showhealth->fill(), 0.25f);

    ally.invisible = 2;
    ally.turndmgtoheal = 1;
    ally.stunimmunity = 3;
    // Brings the icons up to date with the charges, so that the check after the strip has
    // something to see hidden.
    ally.buffsanddebuffs();
    ally.buffsanddebuffsafteraettack();
    shape::strip(ally);
    EXPECT_EQ(ally.invisible + ally.turndmgtoheal + ally.stunimmunity, 0);
    // Slot 0 is left out because it shows stuns, which are not among the charges set here.
    for (size_t i = 1; i < 4; ++i) EXPECT_FALSE(ally.sm[i]->object().activeSelf()) << i;

    // Effect copies sit at each unit's hit point with the effect's own scale.
    p->par->scale = {2, 2, 2};
    Object* copy = shape::copyto(p->par, ally);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), ally.hitob.get());
    // The position is relative to the parent, so zero means exactly on the hit point.
    EXPECT_EQ(copy->position, Vec3{});
    EXPECT_EQ(copy->scale, (Vec3{2, 2, 2}));
    EXPECT_EQ(copy->get<Particles>()->plays(), 1);
}

}  // namespace
}  // namespace gm
