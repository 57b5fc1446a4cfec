/*
 * Drives the hero screen of a loaded hub and reads back what it shows: labels, buttons, pictures,
 * the model on the stand and the roster markers. All tests but the one about the first opening
 * start with the fixture's open(), which stores heroes, loads the hub and lets the first selection
 * run. Several then change roster, template or wallet fields directly in memory and call
 * choosehero() or m().open(), which draw the screen anew, before they check it.
 */
#include <gtest/gtest.h>

#include <string>

#include "gear/skillsdisc.h"
#include "heroes/smhero.h"
#include "heroscreen.h"
#include "platform/media.h"

namespace gm {
namespace {

using test::HeroScreenTest;

class HeroScreen : public HeroScreenTest {};

TEST_F(HeroScreen, ShowsTheSelectedHerosNameLevelRankStatsAndPower) {
    // Leah (kind 12) at level 120, rank 3, with no items.
    open({{0, 12, 120}});
    EXPECT_EQ(m().heroindex, 0);
    EXPECT_TRUE(shown("dfs"));
    EXPECT_FALSE(shown("nohero"));
    EXPECT_EQ(stat(0), "Leah");
    EXPECT_EQ(stat(1), "Lv. 120");
    EXPECT_EQ(stat(2), "Rank  3");
    // 260 + 2.6 x 120 x 3 x 0.5; the other three are 131.6, 81.2 and 271.6 before rounding.
    const std::string none = "<color=#F84E05></color><color=#FF0000></color>";
    // Both colour tags stay in the text even when neither an awaken nor a void bonus fills them.
    EXPECT_EQ(stat(3), "728" + none);
    EXPECT_EQ(stat(4), "132" + none);
    EXPECT_EQ(stat(5), "81" + none);
    EXPECT_EQ(stat(6), "272" + none);
    EXPECT_EQ(stat(14), "Power: 172");
    EXPECT_EQ(stat(13), "B");
    EXPECT_EQ(w.comp<Image>(at("dfs/tier")).sprite, "grade3");
}

TEST_F(HeroScreen, PowerIsTakenFromTheRoundedStatsAndZeroShowsAsNothing) {
    // Bases 0, 0, 0 and 2.5 at level 1 with items at level 1: health is the bare item
    // bonus 50, speed 2.5125 shows as 3; the power 50 x 0.1 + 3 x 0.18 = 5.54 shows as 6
    // where the unrounded speed would give 5.45.
    open({});
    hero& t = templ(12);
    t.maxhealth = t.dmg = t.defence = 0;
    t.speed = 2.5f;
    roster().addhero(12);
    // With these items at 0, a stat whose base is 0 comes out as 0, and its label then holds the
    // empty tags without a number.
    roster().eq2[0] = roster().eq3[0] = roster().eq4[0] = 0;
    m().choosehero(0);
    const std::string none = "<color=#F84E05></color><color=#FF0000></color>";
    EXPECT_EQ(stat(3), "50" + none);
    EXPECT_EQ(stat(4), none);
    EXPECT_EQ(stat(5), none);
    EXPECT_EQ(stat(6), "3" + none);
    EXPECT_EQ(stat(14), "Power: 6");
}

TEST_F(HeroScreen, AwakenAndVoidSuffixesFollowEachStat) {
    // Form 4 with the health artifact of level 0 (kind 0).
    open({{0, 12, 120, 4, 0}});
    // Form 4 gives (4 - 2) x 25 = 50 per cent to both stats, while the artifact adds its 10 per
    // cent to health alone.
    EXPECT_EQ(stat(3), "728<color=#F84E05> +50%</color><color=#FF0000> +10%</color>");
    EXPECT_EQ(stat(4), "132<color=#F84E05> +50%</color><color=#FF0000></color>");
    EXPECT_EQ(m().calcawakenperc(0), " +50%");
    // Forms 3 to 9 give 25 up to 175 per cent; below 3 nothing.
    const int forms[] = {2, 3, 9};
    const char* texts[] = {"", " +25%", " +175%"};
    for (int i = 0; i < 3; ++i) {
        // The suffix is computed from the roster on the call, so no choosehero() is needed between
        // the forms.
        roster().heroesform[0] = forms[i];
        EXPECT_EQ(m().calcawakenperc(0), texts[i]) << forms[i];
    }
}

TEST_F(HeroScreen, CostButtonsOfTheNextStep) {
    struct Case {
        int kind, lvl, form;
        bool levelup, upstar, transcend, awaken;
        std::string levelupcost, upstarcost, transcendcost, awakencost;
        int stars;
    };
    // Account level 30: cap 200. Kind 12 has cost tier 1, 20 tier 3, 25 tier 4.
    const Case cases[] = {
        {12, 50, 0, false, true, true, false, "", "Upstar x2", "Transcend x1", "", 0},
        {12, 51, 0, true, false, true, false, "Level up x80", "", "Transcend x1", "", 0},
        {20, 120, 1, true, false, true, false, "Level up x360", "", "Transcend x6", "", 0},
        {12, 200, 0, false, false, true, false, "", "", "Transcend x1", "", 0},
        {25, 10, 2, true, false, false, true, "Level up x160", "", "", "Awaken x200", 0},
        {12, 10, 2, true, false, false, false, "Level up x40", "", "", "", 0},
        {25, 10, 4, true, false, false, true, "Level up x160", "", "", "Awaken x600", 2},
        {25, 10, 9, true, false, false, false, "Level up x160", "", "", "", 7},
    };
    open({{0, 12, 1}, {1, 20, 1}, {2, 25, 1}});
    for (const Case& c : cases) {
        const int slot = c.kind == 12 ? 0 : c.kind == 20 ? 1 : 2;
        roster().heroeslvl[slot] = c.lvl;
        roster().heroesform[slot] = c.form;
        m().choosehero(slot);
        const std::string at = std::to_string(c.kind) + "/" + std::to_string(c.lvl) + "/" + std::to_string(c.form);
        EXPECT_EQ(buttonshown(0), c.levelup) << at;
        EXPECT_EQ(buttonshown(1), c.upstar) << at;
        EXPECT_EQ(buttonshown(2), c.transcend) << at;
        EXPECT_EQ(buttonshown(3), c.awaken) << at;
        // Captions are compared just for buttons that show, since a hidden one may still hold the
        // text of an earlier case.
        if (c.levelup) {
            EXPECT_EQ(caption(0), c.levelupcost) << at;
        }
        if (c.upstar) {
            EXPECT_EQ(caption(1), c.upstarcost) << at;
        }
        if (c.transcend) {
            EXPECT_EQ(caption(2), c.transcendcost) << at;
        }
        if (c.awaken) {
            EXPECT_EQ(caption(3), c.awakencost) << at;
        }
        int stars = 0;
        // Stars count the forms above 2, so form 4 lights 2 and form 9 lights 7.
        for (int i = 0; i < 7; ++i) stars += shown("dfs/stars/" + std::to_string(i));
        EXPECT_EQ(stars, c.stars) << at;
        EXPECT_EQ(shown("dfs/lockedskills/0"), c.form < 1) << at;
        EXPECT_EQ(shown("dfs/lockedskills/1"), c.form < 2) << at;
    }
}

TEST_F(HeroScreen, GradeLettersAndPictures) {
    open({{0, 12, 1}});
    // Letters divide the top tier further than pictures do: 37 shows U and 40 shows X, both with
    // grade8.
    const struct {
        int kind;
        const char* letter;
        int tier;
    } cases[] = {{0, "D", 1},  {5, "C", 2},   {14, "B", 3},  {15, "A", 4}, {20, "S", 5},
                 {25, "SS", 6}, {30, "SSS", 7}, {37, "U", 8}, {40, "X", 8}, {54, "X", 8}};
    for (const auto& c : cases) {
        roster().heroesindex[0] = c.kind;
        m().choosehero(0);
        EXPECT_EQ(stat(13), c.letter) << c.kind;
        EXPECT_EQ(w.comp<Image>(at("dfs/tier")).sprite, "grade" + std::to_string(c.tier)) << c.kind;
    }
}

TEST_F(HeroScreen, SkillTextsAndIconsOfTheKind) {
    open({{0, 12, 1}});
    EXPECT_EQ(stat(10), "Deal 100% of attack to an enemy then heal the lowest health ally by 75% of attack");
    EXPECT_EQ(stat(11), "Heal all allies by 200% of attack and increase their attack and defense by 20%");
    EXPECT_EQ(stat(12), "Increase all allies speed and critical rate by 5% every turn");
    // The six icons are two runs of the same three pictures, hence i % 3 + 1.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w.comp<Image>(at("dfs/skillicon/" + std::to_string(i))).sprite,
                  "skill" + std::to_string(i % 3 + 1) + "-12") << i;
    // One text for each kind from 0 to 54.
    EXPECT_EQ(m().skills1.size(), 55u);
}

TEST_F(HeroScreen, ModelIsACopyOfTheFormsLookScaledUnderTheStand) {
    open({{0, 12, 1}, {1, 25, 1, 1}, {2, 20, 1, 6}});
    Object* stand = w.find(at("dfs/stand"));
    ASSERT_EQ(stand->childCount(), 1u);
    EXPECT_EQ(stand->childAt(0)->name(), "leah_form0");
    const struct {
        int slot;
        const char* look;
    } cases[] = {{1, "athena_form1"}, {2, templ(20).anis()[2]->name().c_str()}, {0, "leah_form0"}};
    // The last case returns to slot 0, whose first model has been replaced by then, so it has to
    // be made again. Form 6 has no look of its own here and uses look 2.
    for (const auto& c : cases) {
        m().choosehero(c.slot);
        w.engine.advanceFrames(1);
        // A single child shows that the previous model has left the stand.
        ASSERT_EQ(stand->childCount(), 1u) << c.slot;
        Object* model = stand->childAt(0);
        EXPECT_EQ(model->name(), c.look);
        // The copy has to be switched on, because the template's look is inactive.
        EXPECT_TRUE(model->activeInHierarchy());
        EXPECT_FLOAT_EQ(model->scale.x, 0.85f);
        EXPECT_EQ(model->position, Vec3{});
        EXPECT_NE(model->get<Animator>(), nullptr);
    }
    // The template itself stays hidden and unscaled.
    EXPECT_FALSE(templ(12).anis()[0]->activeSelf());
    EXPECT_FLOAT_EQ(templ(12).anis()[0]->scale.x, 1.0f);
}

TEST_F(HeroScreen, FirstSelectionPassesOverKindZeroAndMarksTheCell) {
    open({{0, 0, 5}, {3, 12, 7}});
    // Slot 0 is occupied but holds kind 0, so the first selection goes on to slot 3. A tap can
    // still choose kind 0, as the second half shows.
    EXPECT_EQ(m().heroindex, 3);
    EXPECT_TRUE(shown("dfs"));
    EXPECT_EQ(stat(0), "Leah");
    EXPECT_TRUE(w.shown("mainob/heroinv/heroparent/cell3/choosenone"));
    EXPECT_FALSE(w.shown("mainob/heroinv/heroparent/cell0/choosenone"));
    // A tap on a roster cell selects that slot and moves the marker.
    w.tap("mainob/heroinv/heroparent/cell0");
    EXPECT_EQ(m().heroindex, 0);
    EXPECT_EQ(stat(0), templ(0).heroname);
    EXPECT_TRUE(w.shown("mainob/heroinv/heroparent/cell0/choosenone"));
    EXPECT_FALSE(w.shown("mainob/heroinv/heroparent/cell3/choosenone"));
}

TEST_F(HeroScreen, TheFirstSelectionWaitsForTheFirstOpening) {
    // A new player gains the first hero after the hub has come up, in the tutorial.
    w.put(w.user("tutorailstate"), 2);
    ASSERT_TRUE(w.load());
    // The hero arrives after load(), so a selection made while loading would have found an empty
    // roster and shown the notice.
    roster().addhero(12);
    w.engine.advanceFrames(2);
    EXPECT_FALSE(w.shown(screen));
    w.tap("mainob/openheroes");
    w.engine.advanceFrames(1);
    EXPECT_TRUE(shown("dfs"));
    EXPECT_FALSE(shown("nohero"));
    EXPECT_EQ(stat(0), "Leah");
    // Closing and opening again keeps the selection.
    roster().addhero(0);
    // Slot 1 holds kind 0, and a first selection would settle on Leah in slot 0. Index 1 after
    // reopening therefore shows that the selection did not run again.
    m().choosehero(1);
    w.tap(at("close"));
    w.engine.advanceFrames(1);
    EXPECT_FALSE(w.shown(screen));
    w.tap("mainob/openheroes");
    w.engine.advanceFrames(1);
    EXPECT_EQ(m().heroindex, 1);
}

TEST_F(HeroScreen, ARosterOfOnlyKindZeroShowsTheNoHeroNotice) {
    open({{0, 0, 5}});
    EXPECT_TRUE(shown("nohero"));
    EXPECT_FALSE(shown("dfs"));
}

TEST_F(HeroScreen, EmptyRosterShowsTheNoticeAndNoDetails) {
    open({});
    EXPECT_TRUE(shown("nohero"));
    EXPECT_FALSE(shown("dfs"));
    // A hero gained later hides the notice at the next opening; the selection stays.
    roster().addhero(12);
    // Each opening looks at the roster afresh, which is what takes the notice away.
    m().open();
    EXPECT_FALSE(shown("nohero"));
    EXPECT_EQ(m().heroindex, 0);
}

TEST_F(HeroScreen, OpeningShowsTheWalletAndTheFirstBackground) {
    open({{0, 12, 1}});
    inv().gold = 1234;
    inv().upstar = 5;
    inv().upform = 6;
    inv().magma = 7;
    inv().awakenbooks = 8;
    // The backgrounds are swapped beforehand, so the check fails unless open() puts the first one
    // back.
    w.find(at("back1"))->setActive(false);
    w.find(at("back2"))->setActive(true);
    m().heroindex = 0;
    m().open();
    EXPECT_EQ(label("showres/0"), "1234");
    EXPECT_EQ(label("showres/1"), "5");
    EXPECT_EQ(label("showres/2"), "6");
    EXPECT_EQ(label("showres/3"), "7");
    EXPECT_EQ(label("showres/4"), "8");
    EXPECT_TRUE(shown("back1"));
    EXPECT_FALSE(shown("back2"));
    EXPECT_EQ(w.comp<Label>("mainob/mainhero/showcount").text(), "1/50");
}

}  // namespace
}  // namespace gm
