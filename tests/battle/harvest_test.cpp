/*
 * Runs the scripts of Athena, Demeter and Dionysos one action at a time and checks health, stats,
 * turn time and shown texts against exact numbers. Each test lays out a field, calls the script's
 * action directly and reads the added turn time at once. Attacks and ultimates take effect in a
 * delayed step, so the engine clock has to be advanced before their results are read, while
 * Athena's drain lands within the call. Where one delayed action follows another on the same
 * field, the clock is run on first so that the earlier one can finish.
 */
#include "battle/scripts/harvest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battlesys.h"
#include "gear/smallhero.h"
#include "scriptfixture.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::ScriptField;

// Our `name` at position 0 with two allies behind, against foes whose hits land exactly,
// their hit points at x = 1, 2, ...
class Harvest : public ScriptField {
protected:
    // Each test calls this before it takes a script or changes a unit. With 1000 health a loss or
    // heal reads directly as a fraction, and zero critical chance keeps the expected numbers
    // exact. The turn timer is cleared last, so the first value a test reads is what its own
    // action added.
    void field(const std::string& name, int nfoes = 2, const std::string& ally = "Fire Kitsune") {
        ours(kind(name), kind(ally));
        for (size_t i = 0; i < 3; ++i) {
            unit(i).health = unit(i).maxhealth = 1000;
            unit(i).crit = 0;
        }
        foeline(nfoes, 1);
        bm->turntimer = 0;
    }
};

// Each blow is 1.5 times her defence of 50, which gives 75, and her attack value plays no part.
// The first blow lands within 0.21 s and the second by 0.91 s.
TEST_F(Harvest, AthenaStrikesTwiceByHerDefence) {
    field("Athena");
    athena& s = script<athena>(*me);
    me->health = 500;
    s.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.6f);
    EXPECT_EQ(s.par->position, foes[0]->hitob->position);
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(lost(*foes[0]), 75);
    EXPECT_FLOAT_EQ(me->health, 575);   // she heals by what she deals
    w.engine.advanceSeconds(0.7);
    EXPECT_FLOAT_EQ(lost(*foes[0]), 150);
    EXPECT_TRUE(s.isInvoking("dpo"));
    // The two checks bracket the after-attack step: it is still pending at 1.39 s and gone at 1.41
    // s.
    w.engine.advanceSeconds(0.48);
    EXPECT_TRUE(s.isInvoking("dpo"));
    w.engine.advanceSeconds(0.02);
    EXPECT_FALSE(s.isInvoking("dpo"));
    EXPECT_EQ(s.par->get<Particles>()->plays(), 2);

    // A target killed by the first blow takes nothing from the second, nor does anyone else.
    w.engine.advanceSeconds(1);
    foes[0]->health = 60;
    s.attack();
    w.engine.advanceSeconds(1);
    EXPECT_FALSE(foes[0]->living());
    EXPECT_FLOAT_EQ(lost(*foes[1]), 0);
}

TEST_F(Harvest, AthenasUltimateLeavesHerOutAndOnlyDionysosRaisesHerBlows) {
    field("Athena", 1, "Dionysos");
    athena& s = script<athena>(*me);
    unit(2).health = 0;
    unit(1).skillbar = 0;
    const float d1 = unit(1).defence, d2 = unit(2).defence;
    me->health = 600;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    w.engine.advanceSeconds(0.21);
    // She regains 200 health while her own defence stays at 50. The living ally gains a fifth in
    // defence and 20 skill bar, and the fallen one keeps its old defence.
    EXPECT_FLOAT_EQ(me->defence, 50);
    EXPECT_FLOAT_EQ(me->health, 800);
    EXPECT_FLOAT_EQ(unit(1).defence, d1 * 1.2f);
    EXPECT_FLOAT_EQ(unit(1).skillbar, 20);
    EXPECT_FLOAT_EQ(unit(2).defence, d2);
    EXPECT_TRUE(shown("+20% skill bar and defense"));
    EXPECT_TRUE(s.isInvoking("dpo"));
    w.engine.advanceSeconds(1);

    script<dioynos>(unit(1)).uskill();
    w.engine.advanceSeconds(1);
    // Dionysos multiplies her 50 by 1.15. The next blow must follow the raised value, 1.5 x 57.5 =
    // 86.25, so the script has to read defence at the time of the attack.
    EXPECT_FLOAT_EQ(me->defence, 57.5f);
    s.attack();
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(lost(*foes[0]), 1.5f * 57.5f);
}

TEST_F(Harvest, AthenasDrainTakesHalfHerHealthWithoutAHit) {
    field("Athena");
    athena& s = script<athena>(*me);
    s.settaarget();
    EXPECT_EQ(s.target.get(), foes[0]);
    foes[0]->invisible = 3;
    // This much defence would show in the loss if the drain took it into account. The foe still
    // loses exactly 500, half of Athena's 1000, and its invisibility, skill bar and the text count
    // stay as they were.
    foes[0]->defence = 500;
    const size_t texts = textcount();
    s.master();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    EXPECT_FLOAT_EQ(foes[0]->health, 500);
    EXPECT_FLOAT_EQ(me->health, 1500);   // above her maximum
    EXPECT_EQ(foes[0]->invisible, 3);
    EXPECT_FLOAT_EQ(foes[0]->skillbar, 0);
    EXPECT_EQ(textcount(), texts);
    EXPECT_FLOAT_EQ(foes[0]->showhealth->fill(), 0.5f);
    EXPECT_EQ(s.finish->position, foes[0]->hitob->position);
    EXPECT_EQ(s.finish->get<Particles>()->plays(), 1);
    EXPECT_EQ(s.finishaud->plays(), 1);
    EXPECT_EQ(me->ani->state(), "attack");
    EXPECT_FALSE(s.isInvoking("dpo"));

    // The next hit on her first cuts her back to her maximum.
    me->takedamage(0, 0, Ref<hero>(*foes[1]));
    EXPECT_FLOAT_EQ(me->health, 999);   // every landed hit costs at least 1

    // A foe with at most half of her health dies of it, credited to her.
    foes[0]->health = 400;
    // This is the boundary case: half of 800 is 400, exactly what the foe has left. She gains
    // those 400 and ends at 1200.
    me->health = 800;
    s.master();
    EXPECT_TRUE(foes[0]->dead);
    EXPECT_FLOAT_EQ(me->health, 1200);
}

TEST_F(Harvest, AthenasDrainWithoutALivingFoeDoesNothing) {
    field("Athena", 1);
    athena& s = script<athena>(*me);
    foes[0]->health = 0;
    s.master();
    EXPECT_FLOAT_EQ(bm->turntimer, 0);
    EXPECT_FLOAT_EQ(me->health, 1000);
    EXPECT_EQ(s.finish->get<Particles>()->plays(), 0);
}

TEST_F(Harvest, DemeterHealsTheWeakestAlly) {
    field("Demeter");
    demeter& s = script<demeter>(*me);
    struct row {
        const char* name;
        float h0, h1, h2;   // health of Demeter and her two allies, of 1000 each
        size_t healed;
    };
    // The fallen ally's fraction of 0 would be the lowest of all, so that row fails unless the
    // living check comes before the comparison.
    const row rows[] = {
        {"lowest fraction", 900, 500, 700, 1},
        {"equal fractions keep list order", 900, 600, 600, 1},
        {"herself", 100, 500, 700, 0},
        {"a fallen ally is passed over", 900, 0, 700, 2},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const float h[] = {r.h0, r.h1, r.h2};
        for (size_t i = 0; i < 3; ++i) unit(i).health = h[i];
        s.attack();
        EXPECT_FLOAT_EQ(bm->turntimer, 1);
        // The rows share one field and turn time adds up, so it goes back to 0 before the next
        // row.
        bm->turntimer = 0;
        w.engine.advanceSeconds(0.21);
        // In the first row only the ally at 500 changes, to 590, and its health bar then reads
        // 0.59.
        for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(unit(i).health, h[i] + (i == r.healed ? 90 : 0)) << i;
        EXPECT_FLOAT_EQ(unit(r.healed).showhealth->fill(), (h[r.healed] + 90) / 1000);
        EXPECT_TRUE(s.isInvoking("dpo"));
        w.engine.advanceSeconds(1);
    }
    EXPECT_TRUE(shown("+90"));
    // A heal below 0.5 shows "+" alone.
    me->dmg = 0.5f;
    s.attack();
    w.engine.advanceSeconds(0.21);
    EXPECT_TRUE(shown("+"));
}

TEST_F(Harvest, DemeterUltimateCostsHerNextTurn) {
    field("Demeter");
    demeter& s = script<demeter>(*me);
    unit(2).health = 0;
    const float c1 = unit(1).ctr, a2 = unit(2).anticrit;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    w.engine.advanceSeconds(0.21);
    EXPECT_EQ(me->stun, 1);
    // Critical chance starts at 0 in this field, so 50 means 50 points were added, not a half of
    // the old value.
    EXPECT_FLOAT_EQ(me->crit, 50);
    EXPECT_FLOAT_EQ(unit(1).ctr, c1 + 50);
    EXPECT_FLOAT_EQ(unit(2).anticrit, a2);
    EXPECT_TRUE(shown("+50% Stats X"));
    EXPECT_TRUE(me->sm[0]->object().activeSelf());   // the stun icon
    w.engine.advanceSeconds(1);

    // Her next turn is lost...
    bm->turntimer = 5;
    // The stun is spent in launch, the unit's whole turn. Calling attack on the script directly
    // would not test it.
    me->launch();
    EXPECT_EQ(me->stun, 0);
    EXPECT_FALSE(s.isInvoking("del"));
    // ...unless a stun-immunity charge is spent instead.
    s.uskill();
    w.engine.advanceSeconds(1);
    me->stunimmunity = 1;
    me->launch();
    EXPECT_EQ(me->stunimmunity, 0);
    EXPECT_TRUE(s.isInvoking("del"));
}

TEST_F(Harvest, DionysosHealsAndShieldsAndRaisesHisTeam) {
    field("Dionysos");
    dioynos& s = script<dioynos>(*me);
    unit(2).health = 0;
    unit(1).maxhealth = 2000;
    unit(1).health = 500;
    me->health = 900;
    // Each attack heals a living ally by 30% of its own maximum: 300 for Dionysos and 600 for the
    // ally with 2000. Two rounds give 900 + 600 and 500 + 1200, and show that the immunity charges
    // add up.
    for (int n = 1; n <= 2; ++n) {
        s.attack();
        EXPECT_EQ(s.par->position, foes[0]->hitob->position);
        w.engine.advanceSeconds(0.21);
        EXPECT_EQ(me->stunimmunity, n);
        EXPECT_EQ(unit(1).stunimmunity, n);
        EXPECT_TRUE(s.isInvoking("dpo"));
        w.engine.advanceSeconds(1);
    }
    EXPECT_FLOAT_EQ(me->health, 1500);   // no cap at the maximum
    EXPECT_FLOAT_EQ(unit(1).health, 1700);
    EXPECT_EQ(unit(2).stunimmunity, 0);
    EXPECT_TRUE(unit(1).sm[2]->object().activeSelf());
    EXPECT_TRUE(shown("+1 stun immunity"));

    bm->turntimer = 0;
    unit(1).health = 10;
    const float d1 = unit(1).dmg, s1 = unit(1).speed;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.6f);
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(unit(1).maxhealth, 2300);
    // Health is set to the raised maximum, not increased by a share. The ally jumps from 10 to
    // 2300, while Dionysos drops from his overhealed 1500 to 1150.
    EXPECT_FLOAT_EQ(unit(1).health, 2300);
    EXPECT_FLOAT_EQ(unit(1).dmg, d1 * 1.15f);
    EXPECT_FLOAT_EQ(unit(1).speed, s1 * 1.15f);
    EXPECT_FLOAT_EQ(me->defence, 57.5f);
    EXPECT_FLOAT_EQ(me->health, 1150);
    EXPECT_FLOAT_EQ(unit(2).maxhealth, 1000);
    EXPECT_FLOAT_EQ(unit(2).health, 0);
    EXPECT_TRUE(shown("+15% max health, attack, defence, and speed"));
    EXPECT_TRUE(s.isInvoking("dpo"));
}

}  // namespace
}  // namespace gm
