/*
 * Drives the rune panel through its controls in a game world and compares four views of the
 * outcome: roster and ores in memory, labels and images on screen, the list of writes, and the
 * stored records. A typical test sets the ores, puts a hero with rune levels into a slot, opens
 * the detail panel and taps or holds the upgrade control. The writes helper hands back what came
 * since its last call, so the order of the expectations matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gear/runes.h"
#include "gearworld.h"
#include "platform/media.h"
#include "progression/newuserchallenges.h"

namespace gm {
namespace {

constexpr int kD = 2;    // runes cap at 50
constexpr int kC = 7;    // runes cap at 100
constexpr int kU = 35;   // runes cap at 400
const std::vector<std::string> kKeys = {"ores", "herorunes1", "herorunes2"};
constexpr const char* R = "mainob/runes/";
constexpr const char* D = "mainob/runes/details/";

class RuneScreen : public test::GearWorld {
protected:
    // Bound while the fixture is constructed, so the world in the base class must already hold
    // this component.
    runes& ru = w.comp<runes>("mainob/runes");

    // The levels go into the roster before showui, which draws the panel from them. Leaving rune2
    // out means level 0, a rune that is not unlocked yet.
    void put(int slot, int kind, int herolvl, int rune1, int rune2 = 0) {
        hero(slot, kind, herolvl);
        roster.herorunes1[slot] = rune1;
        roster.herorunes2[slot] = rune2;
        ru.showui(slot);
    }
    // Opens the detail panel of rune 1 or 2 by its icon.
    void details(int rune) {
        button(std::string(R) + "rune" + std::to_string(rune) + "/shown").tap();
        // A fatal failure in a helper ends only the helper; the calling test goes on after it.
        ASSERT_TRUE(w.shown(std::string(R) + "details"));
    }
    std::string d(const char* name) { return label(std::string(D) + name); }
    test::PlayerControl upgrade() { return button(std::string(D) + "upgrade"); }
};

TEST_F(RuneScreen, PanelByHeroLevelAndRuneLevel) {
    struct Case {
        int herolvl, rune1, rune2;
        // per rune: "locked", "unlock" or the level label
        const char *one, *two;
        const char *frame1, *icon2;
    };
    // Hero level decides first: at 100 a stored level of 9 still shows as locked. Past the gate,
    // level 0 offers the unlock and a higher one shows its label. Frame and icon numbers are the
    // level / 50, so 399 gives 7 and 400 gives 8.
    const Case cases[] = {
        {100, 0, 0, "locked", "locked", nullptr, nullptr},
        {100, 9, 0, "locked", "locked", nullptr, nullptr},
        {101, 0, 0, "unlock", "locked", nullptr, nullptr},
        {300, 3, 0, "Lv. 3", "locked", "rune_frame_0", nullptr},
        {301, 0, 0, "unlock", "unlock", nullptr, nullptr},
        {301, 49, 50, "Lv. 49", "Lv. 50", "rune_frame_0", "rune_boost_1"},
        {1500, 400, 399, "Lv. 400", "Lv. 399", "rune_frame_8", "rune_boost_7"},
    };
    // The cases run in one world without a reset, so each also checks that the panel drops what
    // the case before it had drawn.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.herolvl) + " " + std::to_string(c.rune1) + " " + std::to_string(c.rune2));
        put(0, kU, c.herolvl, c.rune1, c.rune2);
        const char* states[2] = {c.one, c.two};
        for (int r = 1; r <= 2; ++r) {
            const std::string at = std::string(R) + "rune" + std::to_string(r) + "/";
            const std::string want = states[r - 1];
            EXPECT_EQ(w.shown(at + "locked"), want == "locked") << r;
            EXPECT_EQ(w.shown(at + "unlock"), want == "unlock") << r;
            EXPECT_EQ(w.shown(at + "shown"), want.starts_with("Lv. ")) << r;
            if (want.starts_with("Lv. ")) {
                EXPECT_EQ(label(at + "shown/level"), want) << r;
            }
            // The label must be emptied and not just hidden: the case at hero level 300 leaves
            // "Lv. 3" on rune 1, and the next case brings that rune back to level 0.
            if (want == "unlock") {
                EXPECT_EQ(label(at + "shown/level"), "") << r;
            }
        }
        if (c.frame1) {
            EXPECT_EQ(w.comp<Image>(std::string(R) + "rune1/shown").sprite, c.frame1);
        }
        if (c.icon2) {
            EXPECT_EQ(w.comp<Image>(std::string(R) + "rune2/shown/icon").sprite, c.icon2);
        }
    }
}

TEST_F(RuneScreen, UnlockIsFreeAndGivesLevelOne) {
    // Fewer ores than the 10 a first upgrade costs, so the test shows that unlocking neither needs
    // nor takes ores. The same 7 turn the cost label red further down.
    inv.ores = 7;
    put(3, kU, 301, 0, 0);
    button(std::string(R) + "rune1/unlock").tap();
    EXPECT_EQ(roster.herorunes1[3], 1);
    EXPECT_EQ(inv.ores, 7);
    EXPECT_EQ(w.comp<Particles>(std::string(R) + "rune1/unpar").plays(), 1);
    EXPECT_EQ(label(std::string(R) + "rune1/shown/level"), "Lv. 1");
    EXPECT_TRUE(w.shown(std::string(R) + "rune2/unlock"));
    EXPECT_EQ(writes(kKeys), (std::vector<std::string>{"3/herorunes1"}));
    EXPECT_EQ(stored(w.player("hero/3/herorunes1")), 1);

    details(1);
    EXPECT_EQ(d("cost"), "10");
    EXPECT_EQ(d("percent"), "+0.25% Damage reduction");
    EXPECT_EQ(d("level"), "Lv. 1");
    EXPECT_EQ(d("stock"), "7");
    EXPECT_EQ(w.comp<Label>(std::string(D) + "cost").color, (Color{1, 0, 0, 1}));

    button(std::string(R) + "rune2/unlock").tap();
    EXPECT_EQ(roster.herorunes2[3], 1);
    EXPECT_EQ(w.comp<Particles>(std::string(R) + "rune2/unpar").plays(), 1);
    // Only the second unlock is listed, since the check above already took the write of rune 1.
    EXPECT_EQ(writes(kKeys), (std::vector<std::string>{"3/herorunes2"}));
}

TEST_F(RuneScreen, UnlockLeavesAnUnlockedOrClosedRuneAlone) {
    put(0, kU, 150, 7, 0);
    // Called directly, because the panel shows no unlock control for a rune in either state. A
    // raised rune must not fall back to level 1, and hero level 150 is short of the second gate.
    ru.unlock();    // already unlocked
    ru.unlock2();   // closed at hero level 150
    EXPECT_EQ(roster.herorunes1[0], 7);
    EXPECT_EQ(roster.herorunes2[0], 0);
    EXPECT_TRUE(writes(kKeys).empty());
}

TEST_F(RuneScreen, DetailPanelByLevel) {
    struct Case {
        int herokind, rune, lvl, ores;
        const char *percent, *cost;
        bool max, red;
    };
    // The percentage is lvl * 0.25 and the cost 10 * (lvl / 50 + 1). Red means fewer ores than the
    // number on the label: 19 against 20 is red, 80 against 80 is not. The order of the rows
    // counts, because the last two rely on the 80 left by level 399.
    const Case cases[] = {
        {kU, 1, 1, 10, "+0.25% Damage reduction", "10", false, false},
        {kU, 1, 2, 9, "+0.5% Damage reduction", "10", false, true},
        {kU, 2, 4, 10, "+1% Damage boost", "10", false, false},
        {kU, 2, 6, 10, "+1.5% Damage boost", "10", false, false},
        {kU, 1, 49, 10, "+12.25% Damage reduction", "10", false, false},
        {kU, 1, 50, 19, "+12.5% Damage reduction", "20", false, true},
        {kU, 1, 399, 80, "+99.75% Damage reduction", "80", false, false},
        // At the cap the cost label keeps the number of the case before.
        {kU, 1, 400, 79, "+100% Damage reduction", "80", true, true},
        {kD, 2, 50, 80, "+12.5% Damage boost", "80", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rune) + " @" + std::to_string(c.lvl));
        inv.ores = c.ores;
        // The other rune stands at level 1, so a panel that read the wrong rune would show other
        // numbers in the rows above level 1.
        put(0, c.herokind, 1500, c.rune == 1 ? c.lvl : 1, c.rune == 2 ? c.lvl : 1);
        details(c.rune);
        EXPECT_EQ(d("percent"), c.percent);
        EXPECT_EQ(d("cost"), c.cost);
        EXPECT_EQ(d("level"), "Lv. " + std::to_string(c.lvl));
        EXPECT_EQ(w.shown(std::string(D) + "max"), c.max);
        EXPECT_EQ(w.shown(std::string(D) + "upgrade"), !c.max);
        EXPECT_EQ(w.comp<Label>(std::string(D) + "cost").color == (Color{1, 0, 0, 1}), c.red);
    }
}

TEST_F(RuneScreen, UpgradeToANewStepChangesFrameAndCost) {
    // Level 49 still costs 10, which leaves exactly the 20 that level 50 asks for. That hits the
    // point where level, frame, icon and cost change together.
    inv.ores = 30;
    put(0, kC, 150, 49);
    details(1);
    upgrade().tap();
    EXPECT_EQ(roster.herorunes1[0], 50);
    EXPECT_EQ(inv.ores, 20);
    EXPECT_EQ(d("cost"), "20");
    EXPECT_EQ(d("percent"), "+12.5% Damage reduction");
    EXPECT_EQ(label(std::string(R) + "rune1/shown/level"), "Lv. 50");
    EXPECT_EQ(w.comp<Image>(std::string(R) + "rune1/shown").sprite, "rune_frame_1");
    EXPECT_EQ(w.comp<Image>(std::string(D) + "frame").sprite, "rune_frame_1");
    EXPECT_EQ(w.comp<Image>(std::string(D) + "icon").sprite, "rune_reduction_1");
    EXPECT_EQ(w.comp<Label>(std::string(D) + "cost").color, ru.orange);   // 20 ores for a cost of 20
    // Releasing writes even after a single tap; then the tap's upgrade writes.
    EXPECT_EQ(writes(kKeys), (std::vector<std::string>{"ores", "0/herorunes1", "ores", "0/herorunes1"}));
    EXPECT_EQ(stored(w.user("ores")), 20);
    EXPECT_EQ(stored(w.player("hero/0/herorunes1")), 50);

    // One ore short of the price: the tap must change neither level nor ores, and must show the
    // message.
    inv.ores = 19;
    ru.checker1();
    upgrade().tap();
    EXPECT_EQ(roster.herorunes1[0], 50);
    EXPECT_EQ(inv.ores, 19);
    EXPECT_EQ(label("mainob/mainhero/error/text"), "Not enough ores");
    EXPECT_TRUE(w.comp<Animation>("mainob/mainhero/error").isPlaying());
}

TEST_F(RuneScreen, UpgradeMeetsTheNewPlayerStep) {
    auto& nu = w.comp<newuserchallenges>("mainob/newuserchallenges");
    nu.currentvalue = 19;
    inv.ores = 100;
    put(0, kC, 150, 1);
    details(1);
    upgrade().tap();
    upgrade().tap();
    EXPECT_EQ(nu.condition, 1);
    // The filter holds one key, so the ore and rune writes of the two taps stay out of the list.
    // The condition itself is written once, although two upgrades were made.
    EXPECT_EQ(writes({"condition"}), (std::vector<std::string>{"condition"}));
}

TEST_F(RuneScreen, RuneThatIsNotUnlockedIsNotRaised) {
    // Plenty of ores, so a refusal can only come from the rune still being at level 0. The method
    // is called directly, as such a rune has no icon to open its details.
    inv.ores = 100;
    put(0, kU, 150, 5, 0);
    ru.saverunez = 1;
    ru.upgradeitem();
    EXPECT_EQ(roster.herorunes2[0], 0);
    EXPECT_EQ(inv.ores, 100);
}

TEST_F(RuneScreen, HoldPassesAStepAndEndsAtTheCapWithOneWrite) {
    inv.ores = 10000;
    put(0, kC, 150, 45);
    details(1);
    upgrade().press();
    // Long enough for all 55 raises. The control is never released here, so reaching the cap must
    // end the hold by itself and write the result.
    w.engine.advanceSeconds(4);
    EXPECT_EQ(roster.herorunes1[0], 100);
    // Levels 45 to 49 cost 10 each and levels 50 to 99 cost 20 each: 50 + 1000 ores, which leaves
    // 8950. The price has to change in the middle of the hold.
    EXPECT_EQ(inv.ores, 10000 - 5 * 10 - 50 * 20);
    EXPECT_FALSE(ru.hold.held());
    EXPECT_TRUE(w.shown(std::string(D) + "max"));
    EXPECT_EQ(w.comp<Image>(std::string(R) + "rune1/shown").sprite, "rune_frame_2");
    EXPECT_EQ(writes(kKeys), (std::vector<std::string>{"ores", "0/herorunes1"}));
    EXPECT_EQ(stored(w.player("hero/0/herorunes1")), 100);
    EXPECT_EQ(stored(w.user("ores")), 8950);
}

TEST_F(RuneScreen, HoldThatRunsOutOfOresShowsTheMessageOnceAndWritesOnce) {
    // After three raises 5 ores are left, so the fourth try fails. That failure must end the hold
    // and write what was reached, without waiting for a release.
    inv.ores = 35;   // three levels at 10
    put(0, kC, 150, 10);
    details(1);
    upgrade().press();
    w.engine.advanceSeconds(0.8);
    EXPECT_EQ(roster.herorunes1[0], 13);
    EXPECT_EQ(inv.ores, 5);
    EXPECT_FALSE(ru.hold.held());
    EXPECT_EQ(label("mainob/mainhero/error/text"), "Not enough ores");
    EXPECT_EQ(writes(kKeys), (std::vector<std::string>{"ores", "0/herorunes1"}));
    w.engine.advanceSeconds(2.5);
    EXPECT_TRUE(writes(kKeys).empty());   // the hold is over: no more tries, no more messages
    EXPECT_FALSE(w.shown("mainob/mainhero/error"));
}

TEST_F(RuneScreen, HeldUpgradeWritesOnceAtRelease) {
    inv.ores = 1000;
    put(0, kU, 400, 1, 1);
    details(2);
    upgrade().press();
    w.engine.advanceSeconds(0.7);
    // The number of raises is read and not fixed, so the test does not depend on the exact repeat
    // rate. It only asks for more than two raises in this time.
    const int reached = roster.herorunes2[0];
    EXPECT_GT(reached, 3);
    EXPECT_EQ(label(std::string(R) + "rune2/shown/level"), "Lv. " + std::to_string(reached));
    // Looks at the unfiltered list: while the control is held, nothing at all may be written.
    EXPECT_EQ(w.sets.size(), 0u);
    upgrade().release();
    EXPECT_EQ(writes(kKeys), (std::vector<std::string>{"ores", "0/herorunes2"}));
    EXPECT_EQ(stored(w.player("hero/0/herorunes2")), reached);
    // Starting from level 1, reached - 1 raises were paid. The flat 10 holds because the level
    // stays below 50 in this short time; reaching level 5, for example, would leave 960.
    EXPECT_EQ(stored(w.user("ores")), 1000 - 10 * (reached - 1));
}

TEST_F(RuneScreen, HoldEndsWhenItsControlIsHiddenOrTheHeroChanges) {
    inv.ores = 1000;
    put(0, kU, 400, 1);
    // A second hero is needed in slot 1 for the change of hero at the end of the test.
    hero(1, kU, 400);
    details(1);
    upgrade().press();
    w.engine.advanceSeconds(0.6);
    button(std::string(D) + "close").tap();
    // The hold notices its hidden control on the next frame, so one frame must pass before the
    // check.
    w.engine.advanceFrames(1);
    EXPECT_FALSE(ru.hold.held());
    EXPECT_EQ(writes(kKeys), (std::vector<std::string>{"ores", "0/herorunes1"}));
    EXPECT_EQ(stored(w.player("hero/0/herorunes1")), roster.herorunes1[0]);

    details(1);
    upgrade().press();
    w.engine.advanceSeconds(0.6);
    const int reached = roster.herorunes1[0];
    // No frame passes here: showui itself must finish the hold. The write has to carry slot 0,
    // since the levels were raised on the hero shown before; a later write could land on hero 1.
    ru.showui(1);
    EXPECT_EQ(writes(kKeys), (std::vector<std::string>{"ores", "0/herorunes1"}));
    EXPECT_EQ(stored(w.player("hero/0/herorunes1")), reached);
}

}  // namespace
}  // namespace gm
