#include "battle/scripts/hunters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/battlesys.h"
#include "scriptfixture.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::ScriptField;

// One of ours against foes whose hits land exactly, their hit points at x = 0, 1, ...
class Hunters : public ScriptField {
protected:
    void field(const std::string& name, int nfoes = 3) {
        place(0, 0, kind(name));
        bm->readynormal();
        me = &unit(0);
        me->dmg = 100;
        me->crit = 0;
        me->critdmg = 1.5f;
        foeline(nfoes, 0);
        bm->turntimer = 0;
    }

    // Seven screen anchors, entry i at x = 100 + i.
    void anchors() {
        bm->center.clear();
        for (int i = 0; i < 7; ++i) {
            Object& a = bm->object().addChild("anchor" + std::to_string(i));
            a.position = {100.0f + static_cast<float>(i), 0, 0};
            bm->center.emplace_back(a);
        }
    }
};

TEST_F(Hunters, ArtemisNormalAttackHitsUpToFourteenFoes) {
    field("Artemis", 16);
    artemis& s = script<artemis>(*me);
    foes[0]->health = 0;
    s.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    w.engine.advanceSeconds(0.21);
    // Fifteen living: the first fourteen of them are hit, each with its own effect copy.
    for (size_t i = 1; i < 15; ++i) {
        EXPECT_FLOAT_EQ(lost(*foes[i]), 85) << i;
        EXPECT_EQ(foes[i]->hitob->childCount(), 1u) << i;
    }
    EXPECT_FLOAT_EQ(lost(*foes[15]), 0);
    EXPECT_EQ(foes[0]->hitob->childCount(), 0u);
    EXPECT_TRUE(s.isInvoking("dpo"));
}

TEST_F(Hunters, ArtemisVolleyFiresFiveShotsThatWearDefenceDown) {
    field("Artemis", 2);
    artemis& s = script<artemis>(*me);
    for (hero* f : foes) f->defence = 10;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 3);
    // A shot passes attack x critdmg x 0.5 = 75, then takes a tenth of the defence.
    float expect = 0, defence = 10;
    const double at[] = {0.2, 0.7, 1.2, 1.7, 2.2};
    double now = 0;
    for (double t : at) {
        w.engine.advanceSeconds(t - now - 0.01);
        EXPECT_NEAR(lost(*foes[0]), expect, 1e-3) << t;
        w.engine.advanceSeconds(0.02);
        now = t + 0.01;
        expect += 75 - defence;
        defence *= 0.9f;
        EXPECT_NEAR(lost(*foes[0]), expect, 1e-3) << t;
        EXPECT_NEAR(lost(*foes[1]), expect, 1e-3) << t;
        EXPECT_TRUE(s.isInvoking("dpo")) << t;
    }
    EXPECT_FALSE(s.isInvoking("finishskill"));
    EXPECT_NEAR(foes[0]->defence, 10 * std::pow(0.9, 5), 1e-4);
    // The last after-attack step comes 0.5 s after the last shot.
    w.engine.advanceSeconds(0.48);
    EXPECT_TRUE(s.isInvoking("dpo"));
    w.engine.advanceSeconds(0.02);
    EXPECT_FALSE(s.isInvoking("dpo"));
    EXPECT_FLOAT_EQ(bm->turntimer, 3);
}

TEST_F(Hunters, VolleyEffectStandsAtTheAnchorOfLayoutAndSide) {
    field("Artemis", 1);
    anchors();
    struct row {
        const char* layout;
        bool normal;
        int side;
        float x;
    };
    const row rows[] = {{"normal, ours", true, 0, 100}, {"normal, theirs", true, 1, 101},
                        {"boss, ours", false, 0, 106}, {"boss, theirs", false, 1, 102}};
    artemis& s = script<artemis>(*me);
    for (const row& r : rows) {
        SCOPED_TRACE(r.layout);
        bm->showroundsob->position = bm->one->position;
        if (!r.normal) bm->showroundsob->position.x += 5;
        me->extravalue = r.side;
        const int plays = s.skillpar->get<Particles>()->plays();
        s.effectzo();
        EXPECT_EQ(s.skillpar->get<Particles>()->plays(), plays + 1);
        EXPECT_FLOAT_EQ(s.skillpar->position.x, r.x);
    }
    // A screen short of anchors leaves the effect where it was.
    bm->center.resize(1);
    s.skillpar->position = {};
    bm->showroundsob->position.x += 5;
    me->extravalue = 0;
    s.effectzo();
    EXPECT_EQ(s.skillpar->position, Vec3{});
}

TEST_F(Hunters, KArtemisHasOnlyHerVolley) {
    field("K. Artemis", 2);
    kartemis& s = script<kartemis>(*me);
    // A normal turn only feeds her bar.
    me->attack();
    EXPECT_FLOAT_EQ(me->skillbar, 30);
    EXPECT_FLOAT_EQ(bm->turntimer, 0);
    for (hero* f : foes) f->defence = 10;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 3);
    EXPECT_TRUE(s.isInvoking("effectzo"));
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(lost(*foes[0]), 90 - 10);
    EXPECT_FLOAT_EQ(foes[0]->defence, 8);
    w.engine.advanceSeconds(2.5);
    EXPECT_NEAR(foes[1]->defence, 10 * std::pow(0.8, 5), 1e-4);

    // With every foe fallen (the last target still on the field) the shots deal nothing,
    // and each is still followed by its after-attack step.
    for (hero* f : foes) f->health = 0;
    w.engine.advanceSeconds(1);
    bm->turntimer = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 3);
    for (int shot = 0; shot < 5; ++shot) {
        w.engine.advanceSeconds(0.5);
        EXPECT_TRUE(s.isInvoking("dpo")) << shot;
    }
    EXPECT_FLOAT_EQ(foes[0]->health, 0);
    EXPECT_NEAR(foes[0]->defence, 10 * std::pow(0.8, 5), 1e-4);
}

TEST_F(Hunters, HermesStrikesTheLastFoeAndHisUltimateIsASureCriticalPastDefence) {
    field("Hermes", 3);
    hermes& s = script<hermes>(*me);
    s.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(lost(*foes[2]), 110);
    EXPECT_FLOAT_EQ(lost(*foes[0]), 0);   // not the unit's own target
    EXPECT_EQ(me->target.get(), foes[0]);
    EXPECT_EQ(s.target.get(), foes[2]);
    EXPECT_EQ(s.par->position, foes[2]->hitob->position);
    w.engine.advanceSeconds(1);
    // The last one gone, the one before it is chosen.
    foes[2]->health = 0;
    s.attack();
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(lost(*foes[1]), 110);
    w.engine.advanceSeconds(1);

    foes[1]->defence = 50;
    bm->turntimer = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    EXPECT_EQ(s.skillpar->position, foes[1]->hitob->position);
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(lost(*foes[1]), 110 + 280 * 1.5f);
    EXPECT_FLOAT_EQ(me->crit, 0);
    EXPECT_TRUE(s.isInvoking("dpo"));
    w.engine.advanceSeconds(1);

    // No living foe: the last choice stays and the ultimate runs on it, hitting nothing.
    for (hero* f : foes) f->health = 0;
    bm->turntimer = 0;
    s.uskill();
    EXPECT_EQ(s.target.get(), foes[1]);
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
}

TEST_F(Hunters, HermesWithNoFoeEverChosenDoesNothing) {
    field("Hermes", 1);
    hermes& s = script<hermes>(*me);
    foes[0]->health = 0;
    s.uskill();
    EXPECT_FALSE(s.target);
    EXPECT_FLOAT_EQ(bm->turntimer, 0);
    EXPECT_FALSE(s.isInvoking("finishskill"));
}

TEST_F(Hunters, HephaistosFeedsHisBarAndBreaksDefenceForGood) {
    field("Hephaistos", 2);
    hephaistos& s = script<hephaistos>(*me);
    me->attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(me->skillbar, 55);   // the engine's 30 and his own 25
    EXPECT_FLOAT_EQ(lost(*foes[0]), 0);
    EXPECT_TRUE(shown("+25% skill bar"));
    EXPECT_TRUE(s.isInvoking("dpo"));
    w.engine.advanceSeconds(1);

    foes[0]->defence = 40;
    bm->turntimer = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    EXPECT_EQ(s.skillpar->position, foes[0]->hitob->position);
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(foes[0]->defence, 0);
    EXPECT_FLOAT_EQ(lost(*foes[0]), 250);
    EXPECT_FLOAT_EQ(foes[1]->defence, 0);   // untouched (it had none)
    w.engine.advanceSeconds(1);

    // Every later hit meets no defence.
    const float before = lost(*foes[0]);
    foes[0]->takedamage(30, 0, Ref<hero>(*me));
    EXPECT_FLOAT_EQ(lost(*foes[0]) - before, 30);
}

TEST_F(Hunters, HephaistosNeedsAFoeToStartHisTurn) {
    field("Hephaistos", 0);
    script<hephaistos>(*me).attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 0);
    w.engine.advanceSeconds(0.3);
    EXPECT_FLOAT_EQ(me->skillbar, 0);
}

}  // namespace
}  // namespace gm
