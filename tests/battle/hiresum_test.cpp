/*
 * Checks whether, where and how strong a hired mercenary enters a battle. Each test sets the hire,
 * the account level and the lineup first, then the battle type, and calls readynormal(), which
 * spawns the team from that state. The units in `bm->heroes` are then inspected, and clear() is
 * called before the next setup. The last test also starts a battle and quits it to see that the
 * hire outlasts it.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "battlehub.h"
#include "core/herochoice.h"
#include "modes/idle/hiring.h"

namespace gm {
namespace {

class Hired : public test::BattleHub {
protected:
    hiring& hire() { return w.comp<hiring>("mainob/hiring"); }
    herochoice& account() { return w.comp<herochoice>("mainob/herochoice"); }

    // Heroes of kind 1 at the given lineup positions, in roster slots 0, 1, ...
    void lineupat(std::initializer_list<int> positions, int kind = 1) {
        // Slots count up on their own while positions may have gaps: {0, 1, 3} uses roster slots
        // 0, 1 and 2.
        int slot = 0;
        for (int p : positions) place(p, slot++, kind);
    }
    // Recognises him by passive form 7 and returns null if no unit has it. This works only while
    // the heroes a test places have another form.
    const hero* mercenary() {
        for (const Ref<hero>& u : bm->heroes)
            if (u && u->passive && u->passive->form == 7) return u.get();
        return nullptr;
    }
};

TEST_F(Hired, TheMercenaryTakesTheFirstFreePlaceGradedByAccountLevel) {
    struct Case {
        float level;
        int offset;
        float factor;
        std::array<int, 6> tskills;
    };
    // The offset is added to the chosen number 5: level 39.9 gives template 15, level 40 gives
    // template 20. The first two levels lie just either side of a step.
    const Case cases[] = {
        {39.9f, 10, 1.0f, {0, 0, 0, 0, 0, 0}},  {40, 15, 1.2f, {0, 0, 0, 0, 0, 0}},
        {119.9f, 20, 1.4f, {4, 0, 0, 0, 0, 0}}, {170, 30, 1.8f, {4, 3, 4, 1, 0, 0}},
        {250, 35, 2.0f, {4, 3, 4, 1, 3, 1}},
    };
    for (const Case& c : cases) {
        const std::string what = "level " + std::to_string(c.level);
        bm->heroes.clear();
        account().level = c.level;
        hire().choosenone = 5;
        // Position 2 is the first gap, so the mercenary must appear there, ahead of the hero at
        // position 3.
        lineupat({0, 1, 3});
        bm->battletype = 0;
        bm->readynormal();
        ASSERT_EQ(bm->heroes.size(), 4u) << what;
        const hero& m = unit(2);
        EXPECT_EQ(m.ownindex, 2) << what;
        EXPECT_EQ(unit(3).ownindex, 3) << what;
        EXPECT_EQ(m.object().position, bm->posally[2]->position) << what;
        const hero& t = tmpl(5 + c.offset);
        EXPECT_EQ(m.heroname, t.heroname) << what;
        EXPECT_FLOAT_EQ(m.dmgreduc, c.factor) << what;
        EXPECT_FLOAT_EQ(m.dmgignore, c.factor) << what;
        // 150 times the template, then form 7's factor on the player's side.
        const float f = (7 - 2) * 0.25f + 1;
        // The form factor is 5 * 0.25 + 1 = 2.25, so each stat is 337.5 times the template's; an
        // attack of 20 would become 6750.
        EXPECT_FLOAT_EQ(m.maxhealth, t.maxhealth * 150 * f) << what;
        EXPECT_FLOAT_EQ(m.health, m.maxhealth) << what;
        EXPECT_FLOAT_EQ(m.dmg, t.dmg * 150 * f) << what;
        EXPECT_FLOAT_EQ(m.defence, t.defence * 150 * f) << what;
        EXPECT_FLOAT_EQ(m.speed, t.speed * 150 * f) << what;
        EXPECT_EQ(m.passive->form, 7) << what;
        if (m.showlevel) {
            EXPECT_EQ(m.showlevel->text(), "1000") << what;
        }
        const std::array<int, 6> got{m.tskill1, m.tskill2, m.tskill3, m.tskill4, m.tskill5, m.tskill6};
        EXPECT_EQ(got, c.tskills) << what;
        EXPECT_EQ(m.tskill7, 0) << what;
        bm->clear();
    }
}

TEST_F(Hired, PlacesInTheXBattleAFullLineupAndASlotWithoutAHero) {
    // Choice 0 is a real hire; the value that stands for no hire is -1.
    hire().choosenone = 0;
    account().level = 10;
    // The X-battle leaves a kind-12 hero out: its place is the mercenary's.
    place(0, 0, 12);
    // This hero does take part, so the team is the mercenary and him, two units.
    place(1, 1, 40);
    bm->battletype = 18;
    bm->readynormal();
    ASSERT_EQ(bm->heroes.size(), 2u);
    EXPECT_EQ(mercenary(), bm->heroes[0].get());
    EXPECT_EQ(unit(0).ownindex, 0);
    EXPECT_EQ(unit(1).ownindex, 1);
    bm->clear();

    // Nine heroes: no free place, the mercenary goes first.
    for (int p = 0; p < 9; ++p) place(p, p, 1);
    bm->battletype = 0;
    bm->readynormal();
    // Nine placed heroes and the mercenary: a full lineup neither drops a hero nor keeps him out.
    ASSERT_EQ(bm->heroes.size(), 10u);
    EXPECT_EQ(mercenary(), bm->heroes[0].get());
    bm->clear();

    // A roster slot without a hero spawns nothing; the place after it stays in the team.
    for (int& p : lu().lineupindex) p = -1;
    place(0, 0, 1);
    // The lineup still points at slot 0, but the slot is now empty. The mercenary must not take
    // position 0 for that; he comes after the hero from position 1.
    roster().heroesindex[0] = -1;
    place(1, 1, 1);
    bm->readynormal();
    ASSERT_EQ(bm->heroes.size(), 2u);
    EXPECT_EQ(mercenary(), bm->heroes[1].get());
    EXPECT_EQ(unit(1).ownindex, 1);
}

TEST_F(Hired, OnlyTheHiringModesTakeHimAndALossKeepsTheHire) {
    hire().choosenone = 3;
    account().level = 50;
    for (int mode : {0, 2, 3, 7, 8, 9, 16, 18, 5, 13, 14, 41}) {
        // Of the modes listed, 0, 2, 3, 7, 8, 9, 16 and 18 take him; 5 is excluded although it is
        // below 9.
        const bool hires = (mode <= 9 && mode != 5) || mode == 16 || mode == 18;
        place(0, 0, 30);
        bm->battletype = mode;
        bm->readynormal();
        EXPECT_EQ(mercenary() != nullptr, hires) << mode;
        bm->clear();
    }
    hire().choosenone = -1;
    place(0, 0, 1);
    bm->battletype = 0;
    bm->readynormal();
    EXPECT_EQ(mercenary(), nullptr);
    bm->clear();

    // A lost battle keeps him for the next.
    hire().choosenone = 3;
    showscreen();
    place(0, 0, 1);
    enemy(3);
    begin(0, 2.7);
    // He must be in the battle before it is quit, otherwise the checks after it would say nothing
    // about a hire that was used.
    ASSERT_NE(mercenary(), nullptr);
    bm->quitbattle();
    w.engine.advanceSeconds(0.5);
    EXPECT_FALSE(bm->started);
    EXPECT_EQ(hire().choosenone, 3);
    place(0, 0, 1);
    bm->readynormal();
    EXPECT_NE(mercenary(), nullptr);
}

}  // namespace
}  // namespace gm
