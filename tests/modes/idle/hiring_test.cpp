/*
 * Checks the hiring of a mercenary: which kinds are offered, how the day's three chances are spent
 * and how long the hired one stays. The hire is kept as choosenone, the index of the offer or -1
 * for none, and not as a kind. The kind is worked out as the level's base plus that index, so the
 * same hire can fight as a stronger kind after a level gain.
 */
#include "modes/idle/hiring.h"

#include <gtest/gtest.h>

#include <string>

#include "battle/hero.h"
#include "modeworld.h"

namespace gm {
namespace {

using test::ModeWorld;

const std::string kPanel = "mainob/hiring/panel/";

std::string hirebutton(int i) { return kPanel + "offers/offer" + std::to_string(i) + "/hire"; }

TEST(Hiring, OffersAreTheFiveKindsOfTheLevelsGrade) {
    struct Case {
        float level;
        int base;
    };
    // Pairs such as 39 and 40 or 249 and 250 show that a new grade starts at the limit itself;
    // from 250 on the base stays at 35.
    const Case cases[] = {{1, 10}, {39, 10}, {40, 15}, {119, 20}, {120, 25}, {249, 30}, {250, 35}, {300, 35}};
    for (const Case& c : cases) EXPECT_EQ(hiring::base(c.level), c.base) << c.level;

    ModeWorld w;
    ASSERT_TRUE(w.loadmodes({{"hiringchance", 3}, {"level", 5}}));
    w.openmode("hire");
    for (int i = 0; i < hiring::kOffers; ++i) {
        // Level 5 has base 10, so the five offers are kinds 10 to 14.
        EXPECT_EQ(w.label(hirebutton(i) + "/name"), w.bm().gettemplate(10 + i)->heroname);
        EXPECT_EQ(w.label(hirebutton(i) + "/text"), "HIRE 3/3");
        EXPECT_EQ(w.find(kPanel + "offers/offer" + std::to_string(i) + "/stand")->childCount(), 1u);
    }
    EXPECT_EQ(w.label(kPanel + "title"), "HIRING MERCENARY");
    EXPECT_EQ(w.label(kPanel + "hired/hirez/text"), "HIRE ");
    EXPECT_TRUE(w.shown(kPanel + "hired/hirez"));
}

TEST(Hiring, ThreeHiresADayOneAtATime) {
    ModeWorld w;
    ASSERT_TRUE(w.loadmodes({{"hiringchance", 3}, {"level", 5}}));
    w.openmode("hire");
    hiring& h = w.hr();
    for (int n = 0; n < 3; ++n) {
        w.touch(hirebutton(n));
        EXPECT_EQ(h.choosenone, n);
        EXPECT_TRUE(w.shown(kPanel + "hired/tenthpic"));
        EXPECT_FALSE(w.shown(kPanel + "hired/hirez"));
        EXPECT_EQ(w.comp<Image>(kPanel + "hired/tenthpic").sprite, w.heroc().pics3[static_cast<size_t>(10 + n)]);
        if (n == 0) {
            // A second hire while one is hired is refused.
            w.touch(hirebutton(4));
            EXPECT_EQ(w.message(kPanel + "error"), "You already hired a hero");
            EXPECT_EQ(h.choosenone, 0);
            EXPECT_EQ(h.hiringchance, 2);
        }
        // Releasing the mercenary makes room for the next one but doesn't return the chance.
        h.endhire();
        EXPECT_EQ(h.choosenone, -1);
        EXPECT_TRUE(w.shown(kPanel + "hired/hirez"));
        EXPECT_FALSE(w.shown(kPanel + "hired/tenthpic"));
    }
    EXPECT_EQ(w.label(hirebutton(0) + "/text"), "HIRE 0/3");
    EXPECT_EQ(w.stored("hiringchance"), 0);
    EXPECT_EQ(w.stored("choosenone"), -1);
    w.touch(hirebutton(1));
    // Nobody is hired at this point, so the refusal comes from the used-up chances.
    EXPECT_EQ(w.message(kPanel + "error"), "Out of hiring chances today");
    EXPECT_EQ(h.choosenone, -1);
}

TEST(Hiring, TheLoadShowsTodaysMercenary) {
    ModeWorld w;
    ASSERT_TRUE(w.loadmodes({{"hiringchance", 2}, {"choosenone", 3}, {"level", 5}}));
    EXPECT_TRUE(w.on(kPanel + "hired/tenthpic"));
    EXPECT_FALSE(w.on(kPanel + "hired/hirez"));
    // Offer 3 at base 10 is kind 13, worked out from the stored index.
    EXPECT_EQ(w.comp<Image>(kPanel + "hired/tenthpic").sprite, w.heroc().pics3[13]);
}

// Starts a battle of `mode` with the lineup and ends it; true when a unit of hero kind
// `kind` fought on the player's side.
bool fight(ModeWorld& w, int mode, bool win, int kind) {
    battlesys& bm = w.bm();
    bm.enemies.clear();
    Object& o = w.engine.scene().instantiate(bm.gettemplate(1)->object(), bm.parentzo.get());
    o.setActive(true);
    hero& e = *o.get<hero>();
    e.bm = bm;
    // Health high enough that the enemy shouldn't fall before the end is forced below.
    e.maxhealth = 1e9f;
    bm.enemies.emplace_back(e);
    e.launch(0, 1, 1);
    bm.battletype = mode;
    bm.readynormal();
    bool hired = false;
    // The lineup is read before the battle ends, because a win may release the mercenary. Empty
    // places are skipped.
    for (const Ref<hero>& u : bm.heroes)
        if (u && u->heroname == bm.gettemplate(kind)->heroname) hired = true;
    bm.startbattle();
    if (!w.running()) return hired;
    win ? bm.winf() : bm.losef();
    w.engine.advanceFrames(2);
    return hired;
}

TEST(Hiring, TheMercenaryFightsUntilAWonWholeTeamBattle) {
    ModeWorld w;
    ASSERT_TRUE(w.loadmodes({{"hiringchance", 3}, {"level", 5}}));
    w.heroc().level = 39;
    w.openmode("hire");
    w.touch(hirebutton(2));   // kind 12 at level 39
    w.heroc().level = 40;     // the grade of the battle's moment: kind 17
    hiring& h = w.hr();
    EXPECT_TRUE(fight(w, 0, false, 17));
    // A lost battle keeps the mercenary.
    EXPECT_EQ(h.choosenone, 2);
    EXPECT_FALSE(fight(w, 13, true, 17));   // the arena neither uses nor releases it
    EXPECT_EQ(h.choosenone, 2);
    // The win still fields the mercenary and releases it afterwards.
    EXPECT_TRUE(fight(w, 0, true, 17));
    EXPECT_EQ(h.choosenone, -1);
    EXPECT_EQ(w.stored("choosenone"), -1);
    // The panel keeps the offers it was built with.
    EXPECT_EQ(w.label(hirebutton(2) + "/name"), w.bm().gettemplate(12)->heroname);
}

}  // namespace
}  // namespace gm
