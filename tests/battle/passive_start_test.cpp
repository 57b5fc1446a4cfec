/*
 * Checks what a unit's onstartbattle changes, with units built on the PassiveField fixture so that
 * each expected number can be worked out by hand. The name rows act inside the call, and the tests
 * read fields, icons and floating texts straight after it. The same call also schedules skillz,
 * whose transcend effects show only once the engine's clock is advanced past half a second. Two
 * tables drive the one-unit rows and the transcend values, while the separate tests cover rows
 * that reach a whole side, the speed order, the raid phase and a battle run from its opening.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "battle/scripts/harvest.h"
#include "coop/worldbattle.h"
#include "gear/smallhero.h"
#include "passive_field.h"

namespace gm {
namespace {

class StartTriggers : public test::PassiveField {
protected:
    worldbattle& raid() { return w.comp<worldbattle>("mainob/worldbattle"); }
    // Cell 1 is the invincibility icon; the tests below read cell 0 for stun and cell 2 for stun
    // immunity.
    bool iconshown(const hero& u, size_t cell) const { return u.sm.at(cell)->object().activeSelf(); }
};

// The rows that change the unit itself, each at form 2 and, but for the slime, not at 1.
struct SelfRow {
    const char* name;
    // Reads a single value, so a name that gains two things needs two rows, as Artemis has for
    // defence and speed.
    std::function<float(const hero&)> field;
    float after;   // from skill bar 0, counter 0, crit 0, defence 50, speed 10, no charges
    const char* words;
    // True only for Light Slime, whose charges are expected at forms 1 and 0 as well.
    bool anyform = false;
};
// Named by its case: gtest would otherwise print every byte of it at each start.
void PrintTo(const SelfRow& r, std::ostream* os) { *os << r.name; }

class StartSelfRows : public StartTriggers, public ::testing::WithParamInterface<SelfRow> {};

TEST_P(StartSelfRows, ChangeTheUnitAndShowTheirText) {
    const SelfRow& r = GetParam();
    // Forms 2 and 5 lie at and above the threshold, 1 and 0 below it. Each pass builds a fresh
    // unit, so gains do not add up, and its own hit point keeps expecttext from accepting the text
    // of an earlier pass.
    for (int form : {2, 5, 1, 0}) {
        SCOPED_TRACE(form);
        hero& u = make(r.name, 1, form);
        // The fixture gives defence 0, on which a percentage gain would not show; 50 x 1.15 gives
        // the 57.5 of the Artemis row. It has to be set before the field is read as the starting
        // value.
        u.defence = 50;
        const float before = r.field(u);
        const size_t shownbefore = textcount();
        u.passive->onstartbattle();
        if (form >= 2 || r.anyform) {
            EXPECT_FLOAT_EQ(r.field(u), r.after);
            expecttext(r.words, u);
        } else {
            EXPECT_FLOAT_EQ(r.field(u), before);
            EXPECT_EQ(textcount(), shownbefore);
        }
        // Charges show on the unit's invincibility icon at once.
        if (std::string(r.words).ends_with("invincibility")) {
            // Works for both outcomes: below form 2 Lancelot has no charges and the icon must be
            // hidden, while Light Slime must show it at each form.
            EXPECT_EQ(iconshown(u, 1), u.invisible > 0);
        }
        // The delayed transcend step is scheduled whatever the form, even when the name row did
        // nothing.
        EXPECT_TRUE(u.passive->isInvoking("skillz"));
    }
}

// Converts the whole-number charge count to float, so that it fits the same field signature and
// comparison as the other rows.
float charges(const hero& u) {
    return static_cast<float>(u.invisible);
}

INSTANTIATE_TEST_SUITE_P(
    Names, StartSelfRows,
    ::testing::Values(SelfRow{"Galahad", [](const hero& u) { return u.skillbar; }, 15, "+15 skill bar"},
                      SelfRow{"Blade Warrior", [](const hero& u) { return u.ctr; }, 30, "+30% counter"},
                      SelfRow{"Ice Golem", [](const hero& u) { return u.crit; }, 100, "+100% critical"},
                      SelfRow{"Lancelot", charges, 2, "+2 invincibility"},
                      SelfRow{"Light Slime", charges, 5, "+5 invincibility", true},
                      SelfRow{"Artemis", [](const hero& u) { return u.defence; }, 57.5f, "+15% speed and defense"},
                      SelfRow{"Artemis", [](const hero& u) { return u.speed; }, 11.5f, "+15% speed and defense"},
                      SelfRow{"Hermes", [](const hero& u) { return u.crit; }, 100, "+100% critical rate"},
                      SelfRow{"Fire sten", charges, 2, "+2 invincibility"},
                      SelfRow{"Dark sten", charges, 2, "+2 invincibility"}),
    [](const ::testing::TestParamInfo<SelfRow>& i) {
        // gtest does not accept spaces in test names, so they become underscores. The index keeps
        // names unique, since Artemis appears twice: Artemis_5 and Artemis_6.
        std::string n = i.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n + "_" + std::to_string(i.index);
    });

TEST_F(StartTriggers, SideRowsReachEveryLivingUnitOfTheirList) {
    // An enemy Poseidon strengthens every living enemy, itself included, and no player unit.
    hero& p0 = make("Light Fairy", 0);
    hero& e0 = make("Light Fairy");
    hero& dead = make("Light Fairy");
    dead.health = 0;
    hero& pos = make("Poseidon");
    // A defence of 100 makes the percentages readable: 110 after one gain of 10%, 85 after a loss
    // of 15%.
    for (hero* u : {&p0, &e0, &dead, &pos}) u->defence = 100;
    pos.passive->onstartbattle();
    for (hero* u : {&e0, &pos}) {
        EXPECT_FLOAT_EQ(u->defence, 110);
        EXPECT_FLOAT_EQ(u->skillbar, 10);
        expecttext("+10% skill bar and defense", *u);
    }
    // Exactly two texts rules out one over the player's unit or the dead enemy, which expecttext
    // alone would not notice.
    EXPECT_EQ(count("+10% skill bar and defense"), 2u);
    for (hero* u : {&p0, &dead}) {
        EXPECT_FLOAT_EQ(u->defence, 100);
        EXPECT_FLOAT_EQ(u->skillbar, 0);
    }
    // A second Poseidon on the same side applies its gain again.
    hero& pos2 = make("Poseidon");
    pos2.defence = 100;
    pos2.passive->onstartbattle();
    // The second gain multiplies the already raised value, 100 x 1.1 x 1.1 = 121, while the skill
    // bar gain is a flat 10 each time.
    EXPECT_FLOAT_EQ(e0.defence, 121);
    EXPECT_FLOAT_EQ(e0.skillbar, 20);

    // An enemy Igraine weakens the player's units only.
    make("Igraine").passive->onstartbattle();
    EXPECT_FLOAT_EQ(p0.defence, 85);
    EXPECT_FLOAT_EQ(e0.defence, 121);
}

TEST_F(StartTriggers, TeamRows) {
    hero& a = make("Light Fairy", 0);
    hero& b = make("Light Fairy", 0);
    hero& foe = make("Light Fairy");
    hero& gone = make("Light Fairy", 0);
    // Below zero counts as not living, just as the exact 0 in the test above does.
    gone.health = -5;
    // make puts the unit in the player's list before its trigger runs, so a starter is reached by
    // its own row. It also stays there, so later rows reach the earlier starters too, and the
    // expected values build up through the test.
    auto start = [&](const char* name, int form = 2) {
        hero& u = make(name, 0, form);
        u.passive->onstartbattle();
        return &u;
    };

    hero* dio = start("Dionysos");
    for (hero* u : {&a, &b, dio}) EXPECT_EQ(u->phase, -1);
    EXPECT_EQ(foe.phase, 0);
    EXPECT_EQ(gone.phase, 0);

    hero* viv = start("Vivian");
    for (hero* u : {&a, &b, dio, viv}) EXPECT_FLOAT_EQ(u->dmgreduc, 1.1f);
    EXPECT_FLOAT_EQ(foe.dmgreduc, 1);

    hero* kun = start("Kunoichi");
    for (hero* u : {&a, &b, kun}) expecttext("+15% attack", *u);
    hero* kar = start("K. Artemis");
    for (hero* u : {&a, &b, kar}) expecttext("+15% attack and defense", *u);
    EXPECT_FLOAT_EQ(a.dmg, 100 * 1.15f * 1.15f);
    // Kunoichi was already on the team when K. Artemis started, so she carries both gains, 132.25.
    // K. Artemis joined after Kunoichi's trigger and has only her own, 115.
    EXPECT_FLOAT_EQ(kun->dmg, 100 * 1.15f * 1.15f);
    EXPECT_FLOAT_EQ(kar->dmg, 115);
    // Her defence is 0, so the 15% gain leaves it at 0 although the text names it.
    EXPECT_FLOAT_EQ(kar->defence, 0);
    EXPECT_FLOAT_EQ(foe.dmg, 100);
    EXPECT_FLOAT_EQ(gone.dmg, 100);

    hero* amp = start("Amphitrite");
    for (hero* u : {&a, &b, amp}) expecttext("+15% Skill bar", *u);
    EXPECT_FLOAT_EQ(a.skillbar, 15);

    hero* gui = start("Guinevere");
    // Guinevere fills only her own skill bar; her allies keep the 15 from Amphitrite and share
    // just the invincibility.
    EXPECT_FLOAT_EQ(gui->skillbar, 100);
    EXPECT_FLOAT_EQ(a.skillbar, 15);
    for (hero* u : {&a, &b, gui}) {
        EXPECT_EQ(u->invisible, 1);
        EXPECT_TRUE(u->sm.at(1)->object().activeSelf());
        expecttext("+1 invincibility", *u);
    }
    EXPECT_EQ(foe.invisible, 0);
    EXPECT_EQ(gone.invisible, 0);

    // Below form 2 the team rows do nothing.
    start("Amphitrite", 1);
    start("Dionysos", 0);
    EXPECT_FLOAT_EQ(a.skillbar, 15);
    EXPECT_FLOAT_EQ(foe.skillbar, 0);
}

TEST_F(StartTriggers, KingOfTheSeaHalvesTheOtherSideAndReordersAtOnce) {
    hero& p1 = make("Light Fairy", 0);
    hero& p2 = make("Light Fairy", 0);
    hero& king = make("King of The Sea");
    p1.speed = 30;
    p2.speed = 24;
    king.speed = 20;
    // Builds the order from the starting speeds, 30, 24 and 20, with p1 in front. After the
    // halving it must read 20, 15, 12, so the king can only lead if the trigger rebuilds the list.
    bm->orderspeed();
    ASSERT_EQ(bm->listas.front().get(), &p1);
    king.passive->onstartbattle();
    EXPECT_FLOAT_EQ(p1.speed, 15);
    EXPECT_FLOAT_EQ(p2.speed, 12);
    EXPECT_FLOAT_EQ(king.speed, 20);
    ASSERT_EQ(bm->listas.size(), 3u);
    EXPECT_EQ(bm->listas[0].get(), &king);
    EXPECT_EQ(bm->listas[1].get(), &p1);
    EXPECT_EQ(bm->listas[2].get(), &p2);

    // Of no side: no one is slowed, the order is still rebuilt.
    hero& odd = make("King of The Sea", 4);
    // Emptied first, so that a filled list proves the rebuild ran even though no speed changed.
    bm->listas.clear();
    odd.passive->onstartbattle();
    EXPECT_FLOAT_EQ(p1.speed, 15);
    EXPECT_FLOAT_EQ(king.speed, 20);
    EXPECT_EQ(bm->listas.size(), 3u);

    // Form 1: nothing at all.
    bm->listas.clear();
    make("King of The Sea", 1, 1).passive->onstartbattle();
    EXPECT_FLOAT_EQ(p1.speed, 15);
    EXPECT_TRUE(bm->listas.empty());
}

TEST_F(StartTriggers, RaidEmptiesThePlayersBarsFromPhaseTenAtAnyForm) {
    hero& p = make("Light Fairy", 0);
    hero& e = make("Light Fairy");
    bm->battletype = worldbattle::modenumber;   // the raid's battle: its phase counts
    for (int phase : {9, 10}) {
        SCOPED_TRACE(phase);
        raid().phasez = phase;
        p.skillbar = e.skillbar = 80;
        // Sets the widget by hand so that it agrees with the skill bar of 80. At phase 9 it must
        // stay so, and at phase 10 the trigger has to empty both.
        p.showskillbar->setFill(0.8f);
        p.stun = 1;
        // A stun charge with its icon switched off: the icon can only come back if the trigger
        // refreshes it.
        p.sm.at(0)->object().setActive(false);
        make("Raid", 1, 0).passive->onstartbattle();
        EXPECT_FLOAT_EQ(p.skillbar, phase >= 10 ? 0 : 80);
        EXPECT_FLOAT_EQ(p.showskillbar->fill(), phase >= 10 ? 0 : 0.8f);
        EXPECT_EQ(p.sm.at(0)->object().activeSelf(), phase >= 10);   // stun icon refreshed
        EXPECT_FLOAT_EQ(e.skillbar, 80);
    }
}

TEST_F(StartTriggers, AthenaAndUnlistedNamesChangeNothingAtOnce) {
    hero& foe = make("Light Fairy", 0);
    // The last two names differ from Galahad by case and by a trailing space, so they show that
    // names match exactly. This Athena comes from the plain template and has no script of her own.
    for (const char* name : {"Athena", "Merlin", "galahad", "Galahad "}) {
        hero& u = make(name);
        const size_t before = textcount();
        u.passive->onstartbattle();
        EXPECT_EQ(textcount(), before) << name;
        EXPECT_FLOAT_EQ(u.skillbar, 0) << name;
        EXPECT_TRUE(u.passive->isInvoking("skillz")) << name;
    }
    EXPECT_FLOAT_EQ(foe.defence, 0);

    // Athena's script fixes her target for the battle from form 2 only.
    hero& ath = scripted("Athena");
    ath.passive->onstartbattle();
    EXPECT_EQ(ath.object().get<athena>()->target.get(), &foe);
    hero& low = scripted("Athena", 1, 1);
    low.passive->onstartbattle();
    EXPECT_FALSE(low.object().get<athena>()->target);
}

// Transcend start effects, 0.5 s after the start trigger, for any name and form.
struct SkillzRow {
    const char* what;
    int slot, value;   // tskill slot and its value
    std::function<void(const hero&)> check;
    // Null means that no text is checked, not that none may appear.
    const char* words = nullptr;
};
// Named by its case: gtest would otherwise print every byte of it at each start.
void PrintTo(const SkillzRow& r, std::ostream* os) { *os << r.what; }

class Skillz : public StartTriggers, public ::testing::WithParamInterface<SkillzRow> {};

// Slots count from 1, so slot must lie between 1 and 7 to stay within the array.
void settskill(hero& u, int slot, int v) {
    int* f[] = {&u.tskill1, &u.tskill2, &u.tskill3, &u.tskill4, &u.tskill5, &u.tskill6, &u.tskill7};
    *f[slot - 1] = v;
}

TEST_P(Skillz, HalfASecondAfterTheStart) {
    const SkillzRow& r = GetParam();
    hero& ally = make("Light Fairy");
    hero& u = make("Galahad", 1, 0);
    u.defence = 50;
    settskill(u, r.slot, r.value);
    u.passive->onstartbattle();
    EXPECT_FLOAT_EQ(u.skillbar, 0);   // form 0: no Galahad gain
    EXPECT_FLOAT_EQ(u.maxhealth, 1000);
    // The two steps bracket the delay: still pending at 0.45 s, done at 0.55 s.
    w.engine.advanceSeconds(0.45);
    EXPECT_TRUE(u.passive->isInvoking("skillz"));
    w.engine.advanceSeconds(0.1);
    EXPECT_FALSE(u.passive->isInvoking("skillz"));
    r.check(u);
    if (r.words) expecttext(r.words, u);
    // Value 3 of slot 1 is the one case here that reaches the whole side; its own check expects 2
    // on each enemy, the ally included. In the other cases the ally must stay untouched.
    if (!(r.slot == 1 && r.value == 3)) {
        EXPECT_EQ(ally.stunimmunity, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, Skillz,
    ::testing::Values(
        SkillzRow{"t1_1_invincibility", 1, 1,
                  [](const hero& u) {
                      EXPECT_EQ(u.invisible, 2);
                      EXPECT_TRUE(u.sm.at(1)->object().activeSelf());
                  },
                  "+2 invincibility"},
        SkillzRow{"t1_3_team_stun_immunity", 1, 3,
                  [](const hero& u) {
                      for (const Ref<hero>& a : u.bm->enemies) {
                          EXPECT_EQ(a->stunimmunity, 2);
                          EXPECT_TRUE(a->sm.at(2)->object().activeSelf());
                      }
                  }},
        SkillzRow{"t1_4_all_stats_full_health", 1, 4,
                  [](const hero& u) {
                      EXPECT_FLOAT_EQ(u.maxhealth, 1150);
                      // The maximum rises first and the heal is 15% of the new one: 1000 + 0.15 x
                      // 1150 = 1172.5, which may pass the maximum.
                      EXPECT_FLOAT_EQ(u.health, 1172.5f);
                      EXPECT_FLOAT_EQ(u.dmg, 115);
                      EXPECT_FLOAT_EQ(u.defence, 57.5f);
                      EXPECT_FLOAT_EQ(u.speed, 11.5f);
                      EXPECT_FLOAT_EQ(u.showhealth->fill(), 1);   // the bar shows no more than full
                  },
                  "+15% all stats"},
        SkillzRow{"t1_2_nothing_here", 1, 2,
                  [](const hero& u) {
                      EXPECT_FLOAT_EQ(u.health, 1000);
                      EXPECT_EQ(u.invisible, 0);
                  }},
        SkillzRow{"t6_1_health", 6, 1,
                  [](const hero& u) {
                      EXPECT_FLOAT_EQ(u.maxhealth, 1500);
                      // Same order as above: 1000 + 0.5 x 1500 = 1750.
                      EXPECT_FLOAT_EQ(u.health, 1750);
                  }},
        SkillzRow{"t6_2_attack", 6, 2, [](const hero& u) { EXPECT_FLOAT_EQ(u.dmg, 150); }},
        SkillzRow{"t6_3_defence", 6, 3, [](const hero& u) { EXPECT_FLOAT_EQ(u.defence, 75); }},
        SkillzRow{"t6_4_speed", 6, 4, [](const hero& u) { EXPECT_FLOAT_EQ(u.speed, 15); }},
        SkillzRow{"t5_4_extra_life_text_only", 5, 4,
                  [](const hero& u) {
                      // The value stays at 4, so the start only announces the extra life and does
                      // not use it up.
                      EXPECT_EQ(u.tskill5, 4);
                      EXPECT_FLOAT_EQ(u.health, 1000);
                  },
                  "Extra Life"},
        SkillzRow{"t2_3_skill_bar", 2, 3, [](const hero& u) { EXPECT_FLOAT_EQ(u.skillbar, 50); }},
        SkillzRow{"t2_4_crit", 2, 4,
                  [](const hero& u) {
                      EXPECT_FLOAT_EQ(u.crit, 100);
                      EXPECT_FLOAT_EQ(u.critdmg, 2);
                  }},
        SkillzRow{"t7_2_no_start_effect", 7, 2, [](const hero& u) { EXPECT_FLOAT_EQ(u.health, 1000); }}),
    [](const ::testing::TestParamInfo<SkillzRow>& i) { return std::string(i.param.what); });

TEST_F(StartTriggers, AllFourTestsRunTogether) {
    hero& u = make("Light Fairy");
    u.tskill1 = 4;
    u.tskill6 = 1;
    u.tskill5 = 4;
    u.tskill2 = 4;
    u.passive->onstartbattle();
    w.engine.advanceSeconds(0.55);
    EXPECT_FLOAT_EQ(u.maxhealth, 1000 * 1.15f * 1.5f);
    // Pins slot 1 before slot 6: 1172.5 + 0.5 x 1725 = 2035. The other way round the health would
    // end at 1750 + 0.15 x 1725 = 2008.75, with the same maximum.
    EXPECT_FLOAT_EQ(u.health, 1172.5f + 0.5f * 1725);
    EXPECT_FLOAT_EQ(u.crit, 100);
    EXPECT_TRUE(shown("+15% all stats"));
    EXPECT_TRUE(shown("Extra Life"));
}

// Through the battle: the lineup starts 2 s after the battle opens, its transcend effects
// 0.5 s after that; a unit a mode adds later gets its own, and no one else gets them again.
TEST_F(StartTriggers, LineupAndALaterUnitThroughTheBattle) {
    place(0, 0, 11, 1, 2);   // Galahad, form 2
    place(1, 1, 3);
    roster().tskill6[0] = 1;
    roster().tskill1[1] = 4;
    make("Light Fairy");
    begin(0, 2.1);
    hero& gal = unit(0);
    hero& other = unit(1);
    ASSERT_EQ(gal.heroname, "Galahad");
    // Read at 2.1 s, after the start triggers and before the transcend effects, so these are the
    // maximums that the later factors apply to.
    const float gmax = gal.maxhealth, omax = other.maxhealth;
    EXPECT_FLOAT_EQ(gal.skillbar, 15);
    // Reaches 2.45 s, just short of the effects due at 2.5 s; the next step passes them.
    w.engine.advanceSeconds(0.35);
    EXPECT_FLOAT_EQ(gal.maxhealth, gmax);
    w.engine.advanceSeconds(0.1);
    // From full health: 1 + 0.5 x 1.5 = 1.75 times the old maximum. The other unit gets 1 + 0.15 x
    // 1.15 = 1.1725.
    EXPECT_FLOAT_EQ(gal.health, 1.75f * gmax);
    EXPECT_FLOAT_EQ(gal.maxhealth, 1.5f * gmax);
    EXPECT_FLOAT_EQ(other.health, 1.1725f * omax);
    EXPECT_FLOAT_EQ(other.maxhealth, 1.15f * omax);

    w.engine.advanceSeconds(3);
    hero& late = make("Light Fairy", 0);
    late.tskill6 = 1;
    late.invisible = 100;   // the enemy's hits in the meantime take nothing
    late.passive->onstartbattle();
    w.engine.advanceSeconds(0.55);
    EXPECT_FLOAT_EQ(late.health, 1750);
    EXPECT_FLOAT_EQ(late.maxhealth, 1500);
    // A second run on Galahad would have raised this to 2.25 times the starting maximum.
    EXPECT_FLOAT_EQ(gal.maxhealth, 1.5f * gmax);
    EXPECT_FALSE(gal.passive->isInvoking("skillz"));
}

}  // namespace
}  // namespace gm
