/*
 * Checks what the hub opens, hides and announces at different account levels, and how its tab
 * menus switch lists. Most cases build a GuideWorld, which stores a level and loads the hub from
 * it, then compare what is active in the scene with the expected gates and steps. Cases that need
 * another level set it on herochoice and call checklvl(), or fill exp and call checklvlup2() so
 * that a level-up runs. Lists the guide works on are first replaced by fresh scene objects, so
 * their starting state is known.
 */
#include "core/guide.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/herochoice.h"
#include "core/menus.h"
#include "hubworld.h"
#include "platform/media.h"

namespace gm {
namespace {

using test::HubWorld;

// A player past the tutorial at `level`, with the hub shown and its gates applied.
struct GuideWorld {
    // The puts come before load() because the load reads the level from the database. A
    // constructor cannot use the ASSERT_ macros, so the result is kept in `loaded` for the test
    // body to check.
    explicit GuideWorld(float level) {
        w.put(w.user("tutorailstate"), 3);
        w.put(w.user("stage"), 5);
        w.put(w.player("forshow/level"), level);
        loaded = w.load();
        w.engine.advanceFrames(2);
    }
    guide& g() { return w.comp<guide>("mainob/guide"); }
    herochoice& heroc() { return w.comp<herochoice>("mainob/herochoice"); }
    // What gate k covers is shown and its lock is not (the modes menu's openers included,
    // whether or not the menu is open).
    bool gateopen(int k) {
        // unlocks and locks are parallel lists indexed by gate, and at() throws if either is
        // shorter than the gate count. A gate without a lock object counts as open once its unlock
        // object is active.
        const ObjRef& open = g().unlocks.at(static_cast<size_t>(k));
        const ObjRef& lock = g().locks.at(static_cast<size_t>(k));
        return open && open->activeSelf() && !(lock && lock->activeSelf());
    }
    bool stepopen(int k) {
        const std::string p = "mainob/guide/panel/step" + std::to_string(k);
        return w.find(p + "/unlocked")->activeSelf() && !w.find(p + "/locked")->activeSelf();
    }
    bool notice() { return w.find("mainob/herochoice/idles/guide/notfi")->activeSelf(); }
    // Fresh objects for a list the shop and pack screens fill in the game.
    std::vector<ObjRef> objects(const std::string& name, int n, bool on) {
        Object& parent = w.engine.scene().create(name);
        std::vector<ObjRef> out;
        for (int i = 0; i < n; ++i) {
            Object& o = parent.addChild(std::to_string(i));
            o.setActive(on);
            out.emplace_back(o);
        }
        return out;
    }
    // Returns indices rather than a count, so a failed comparison names the entries that differ.
    std::set<int> shownof(const std::vector<ObjRef>& v) {
        std::set<int> out;
        for (size_t i = 0; i < v.size(); ++i)
            if (shown(v[i])) out.insert(static_cast<int>(i));
        return out;
    }
    HubWorld w;
    bool loaded = false;
};

TEST(Guide, AtLevelFourEverythingIsLocked) {
    GuideWorld gw(4);
    ASSERT_TRUE(gw.loaded);
    for (int k = 0; k < guide::kGates; ++k) EXPECT_FALSE(gw.gateopen(k)) << k;
    for (int k = 0; k < guide::kSteps; ++k) EXPECT_FALSE(gw.stepopen(k)) << k;
    EXPECT_FALSE(gw.notice());
    EXPECT_EQ(gw.g().lvls, std::vector<int>(guide::kGateLevels.begin(), guide::kGateLevels.end()));
}

TEST(Guide, WhatIsReachedAtHubStartOpensWithoutNotice) {
    GuideWorld gw(30);
    ASSERT_TRUE(gw.loaded);
    for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 19}) EXPECT_TRUE(gw.gateopen(k)) << k;
    for (int k : {10, 11, 12, 13, 15, 16, 17, 18, 20, 21}) EXPECT_FALSE(gw.gateopen(k)) << k;
    // Level 30 is enough for step 4 but not for step 5, so the steps open as a run from 0 upwards.
    for (int k = 0; k <= 4; ++k) EXPECT_TRUE(gw.stepopen(k)) << k;
    EXPECT_FALSE(gw.stepopen(5));
    EXPECT_TRUE(gw.w.find("mainob/guide/panel/extender/0")->activeSelf());
    EXPECT_FALSE(gw.notice());
}

TEST(Guide, ALevelUpToThirtyOpensItsGatesAndRaisesTheNotice) {
    GuideWorld gw(29);
    ASSERT_TRUE(gw.loaded);
    for (int k : {9, 14, 19}) EXPECT_FALSE(gw.gateopen(k)) << k;
    EXPECT_FALSE(gw.notice());
    // need(29) is the exp that takes level 29 to 30, so exactly one level is gained. Gates 9, 14
    // and 19 are closed at 29 and open at 30.
    gw.heroc().exp = herochoice::need(29);
    gw.heroc().checklvlup2();
    EXPECT_EQ(gw.heroc().level, 30);
    for (int k : {9, 14, 19}) EXPECT_TRUE(gw.gateopen(k)) << k;
    // The level guide's marks wait for the panel; made now, they show the level-up.
    for (const char* part : {"step4", "step5", "extender"})
        EXPECT_TRUE(gw.w.find(std::string("mainob/guide/panel/") + part)->childrenWaiting()) << part;
    // Looking a step up by its path makes the waiting children, so the childrenWaiting() checks
    // have to run before this line.
    EXPECT_TRUE(gw.stepopen(4));
    EXPECT_FALSE(gw.stepopen(5));
    EXPECT_TRUE(gw.w.find("mainob/guide/panel/extender/0")->activeSelf());
    EXPECT_FALSE(gw.w.find("mainob/guide/panel/extender/1")->activeSelf());
    EXPECT_TRUE(gw.notice());
    // Opening the level guide clears it.
    gw.w.tap("mainob/herochoice/idles/guide");
    EXPECT_FALSE(gw.notice());
    EXPECT_TRUE(gw.w.shown("mainob/guide/panel"));
}

TEST(Guide, ALevelUpWithinAStepRaisesNoNotice) {
    GuideWorld gw(31);
    // Going from 31 to 32 reaches no new step, in contrast to 29 to 30 above, which raises the
    // notice.
    gw.heroc().exp = herochoice::need(31);
    gw.heroc().checklvlup2();
    EXPECT_EQ(gw.heroc().level, 32);
    EXPECT_FALSE(gw.notice());
}

TEST(Guide, ShopOffersAndPackPanelsFollowTheLevelBand) {
    struct Case {
        float level;
        std::set<int> offers;     // shown of shopsy 0..5, all shown beforehand
        std::set<int> packs;      // shown of packs 1..4, all shown beforehand
    };
    const std::set<int> all6 = {0, 1, 2, 3, 4, 5}, all4 = {1, 2, 3, 4};
    // The values sit on both sides of the band edges: 119 keeps offers 0 and 1 with pack 1, while
    // 120 moves to offers 2 and 3 with pack 2. Pack 3 gives way to pack 4 between 249 and 250,
    // although the offers stay the same. At 301 no band applies and everything shown beforehand
    // stays shown; at 79 that holds for the offers only.
    for (const Case& c : {Case{79, all6, {1}}, Case{119, {0, 1}, {1}}, Case{120, {2, 3}, {2}},
                          Case{160, {4, 5}, {3}}, Case{249, {4, 5}, {3}}, Case{250, {4, 5}, {4}},
                          Case{300, {4, 5}, {4}}, Case{301, all6, all4}}) {
        GuideWorld gw(100);
        guide& g = gw.g();
        g.shopsy = gw.objects("shop", 6, true);
        g.packs = gw.objects("packs", 5, true);
        // The lists must be in place before checklvl() and open(), which between them hide the
        // entries outside the band.
        gw.heroc().level = c.level;
        g.checklvl();
        g.open();
        EXPECT_EQ(gw.shownof(g.shopsy), c.offers) << c.level;
        std::set<int> packs = gw.shownof(g.packs);
        packs.erase(0);   // entry 0 is not a pack panel
        EXPECT_EQ(packs, c.packs) << c.level;
    }
}

TEST(Guide, LevelListsShowFromTheirLevel) {
    GuideWorld gw(1);
    guide& g = gw.g();
    // This list starts hidden and the 250 list starts shown, so the test sees both directions: 180
    // has to switch the first on and the last off. The 180 list shows that a level equal to the
    // threshold counts as reached.
    g.lvl50unlocks = gw.objects("l50", 2, false);
    g.lvl180unlocks = gw.objects("l180", 1, true);
    g.lvl250unlocks = gw.objects("l250", 1, true);
    gw.heroc().level = 180;
    g.checklvl();
    EXPECT_EQ(gw.shownof(g.lvl50unlocks), (std::set<int>{0, 1}));
    EXPECT_EQ(gw.shownof(g.lvl180unlocks), (std::set<int>{0}));
    EXPECT_TRUE(gw.shownof(g.lvl250unlocks).empty());
}

TEST(Guide, LineupShortcutRemembersWhereItCameFrom) {
    struct Case {
        int x;
        int saved;
        bool defence;
    };
    // 40 is remembered as entry 8 and 30 as entry 0, both on the defence side; 5 is kept as it is
    // and leaves leftz shown.
    for (const Case& c : {Case{40, 8, true}, Case{30, 0, true}, Case{5, 5, false}}) {
        GuideWorld gw(50);
        guide& g = gw.g();
        g.savedob = gw.objects("saved", 10, true);
        std::vector<ObjRef> hub = gw.objects("hubparts", 4, true);
        g.leftz = hub[0];
        g.avatar = hub[1];
        g.yourchar = hub[2];
        g.heroob = hub[3];
        // Hidden beforehand, so that the shortcut showing it can be told from it having been shown
        // all along.
        g.heroob->setActive(false);
        menus& tabs = gw.w.comp<menus>("mainob/menus");
        tabs.obs1 = gw.objects("tabs", 3, true);

        g.quicklinuepshortcut(c.x);
        EXPECT_EQ(g.saved, c.saved) << c.x;
        EXPECT_FALSE(shown(g.savedob[static_cast<size_t>(c.saved)])) << c.x;
        EXPECT_EQ(shown(g.leftz), !c.defence) << c.x;
        EXPECT_FALSE(shown(g.avatar));
        EXPECT_FALSE(shown(g.yourchar));
        EXPECT_TRUE(shown(g.heroob));
        EXPECT_EQ(gw.shownof(tabs.obs1), (std::set<int>{1}));

        // closes() uses the remembered index: after a shortcut from 40 it shows savedob[8] again,
        // along with leftz.
        g.closes();
        EXPECT_TRUE(shown(g.savedob[static_cast<size_t>(c.saved)])) << c.x;
        EXPECT_TRUE(shown(g.leftz)) << c.x;
        EXPECT_FALSE(shown(g.avatar));                  // left for the screen's own controls
    }
}

TEST(Menus, ShowsOneTabAndOnlyListsThatLineUp) {
    HubWorld w;
    menus& m = w.comp<menus>("mainob/menus");
    auto make = [&](const std::string& name, int n) {
        std::vector<ObjRef> out;
        Object& p = w.engine.scene().create(name);
        for (int i = 0; i < n; ++i) out.emplace_back(p.addChild(std::to_string(i)));
        return out;
    };
    m.obs1 = make("a", 3);
    m.obs2 = make("b", 2);   // does not line up with obs1: left alone
    m.obs3 = make("c", 2);   // lines up with obs2: follows
    // Entry 2 exists in obs1 and is shown. obs3 has two entries like obs2, so it follows, but
    // neither of them is entry 2 and both end up hidden.
    m.choose(2);
    EXPECT_FALSE(shown(m.obs1[0]));
    EXPECT_FALSE(shown(m.obs1[1]));
    EXPECT_TRUE(shown(m.obs1[2]));
    EXPECT_TRUE(shown(m.obs2[0]));
    EXPECT_TRUE(shown(m.obs2[1]));
    EXPECT_FALSE(shown(m.obs3[0]));
    EXPECT_FALSE(shown(m.obs3[1]));
}

}  // namespace
}  // namespace gm
