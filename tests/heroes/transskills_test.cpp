/*
 * Plays the transcend skill screen of one hero: the panel of seven skills, the popup that browses
 * four options of a skill, and the unlocking and switching of an option. SetUp loads a player past
 * the tutorial and selects a hero in slot 2 that meets the form and level conditions, so a test
 * takes away just the condition it is about. Taps go through the scene paths, and results are read
 * from labels, from the slot arrays and from the writes in order. The value helper is tied to slot
 * 2, so the selected slot must stay the same.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"
#include "heroes/transskills.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::HubWorld;

class Transskills : public ::testing::Test {
protected:
    // The hero and the level are set after the load, which would otherwise read the record over
    // them. The last call empties the list of writes, so a test sees its own alone.
    void SetUp() override {
        w.put(w.user("tutorailstate"), 3);
        ASSERT_TRUE(w.load());
        hero(2, 30, 2);
        main.heroindex = 2;
        heroc.level = 300;
        writes();   // those of the load
    }
    HubWorld w;
    heroinv& r = w.comp<heroinv>("mainob/heroinv");
    herochoice& heroc = w.comp<herochoice>("mainob/herochoice");
    inventory& inv = w.comp<inventory>("mainob/inventory");
    mainhero& main = w.comp<mainhero>("mainob/mainhero");
    transskills& ts = w.comp<transskills>("mainob/transskills");

    void hero(int slot, int kind, int form) {
        heroinv::slotrecord rec{};
        rec[0] = 200;
        rec[1] = kind;
        rec[2] = form;
        rec[17] = -1;
        r.addherofull(rec, slot);
    }
    // Maps skill numbers 1 to 7 to the roster's arrays, each holding one value per slot; other
    // numbers would read outside the list.
    heroinv::slotints* skill(int n) {
        heroinv::slotints* all[] = {&r.tskill1, &r.tskill2, &r.tskill3, &r.tskill4, &r.tskill5, &r.tskill6, &r.tskill7};
        return all[n - 1];
    }
    // A reference, so tests can also set the state: 0 is locked, 1 to 4 is the chosen option.
    int& value(int n) { return (*skill(n))[2]; }
    void tap(const std::string& path) { w.tap("mainob/transskills/" + path); }
    std::string label(const std::string& path) { return w.comp<Label>("mainob/transskills/" + path).text(); }
    std::string errortext() { return label("error/text"); }
    // Player-record and slot keys written since the last call, in order.
    std::vector<std::string> writes() {
        // Lets pending writes arrive before the list is read and cleared; without the wait they
        // would turn up in the next call.
        w.engine.advanceSeconds(0.5);
        std::vector<std::string> out;
        for (const auto& s : w.sets) {
            if (s.rfind(w.user() + "/", 0) == 0) out.push_back(s.substr(w.user().size() + 1));
            if (s.rfind(w.player("hero/"), 0) == 0) out.push_back(s.substr(w.player("hero/").size()));
        }
        w.sets.clear();
        return out;
    }
    // Opens skill n's popup, shows option o and unlocks it.
    void unlock(int n, int o = 1) {
        ts.open();
        tap("parent/skill" + std::to_string(n));
        // A locked skill's popup starts at option 1, so option o takes o - 1 taps: none for 1,
        // three for 4.
        for (int i = 1; i < o; ++i) tap("ups/next");
        tap("ups/upgs/unlock");
    }
};

TEST_F(Transskills, UnlockCostsTheTablePriceAndTheFinalSkillNeedsTheOtherSix) {
    for (int n = 1; n <= 7; ++n) {
        // Skill 3 costs 3000 magma and 30 books, and the final one 10000 and 100. The loop goes
        // upwards so that the other six are unlocked by the time it reaches 7.
        const int magma = n < 7 ? 1000 * n : 10000;
        const int books = n < 7 ? 10 * n : 100;
        // One short of either price is refused and charges nothing.
        for (auto [m, b] : {std::pair{magma - 1, books}, std::pair{magma, books - 1}}) {
            inv.magma = m;
            inv.upform = b;
            unlock(n);
            EXPECT_EQ(errortext(), "Not enough Magma Rocks or transcend books") << n;
            EXPECT_EQ(value(n), 0) << n;
            EXPECT_EQ(inv.magma, m);
            EXPECT_EQ(inv.upform, b);
            // Closes the popup by hand so that the next attempt starts from the panel.
            show(ts.ups, false);
        }
        EXPECT_TRUE(writes().empty()) << n;
        inv.magma = magma;
        inv.upform = books;
        // The options run 2, 3, 4, 1, 2, 3, 4, so each of the four is unlocked at least once.
        unlock(n, n % 4 + 1);
        EXPECT_EQ(value(n), n % 4 + 1) << n;
        EXPECT_EQ(inv.magma, 0) << n;
        EXPECT_EQ(inv.upform, 0) << n;
        EXPECT_FALSE(shown(ts.ups));
        EXPECT_EQ(ts.pars[static_cast<size_t>(n - 1)]->plays(), 1);
        const std::string key = "tskill" + std::to_string(n);
        // Both balances are written before the skill, and each key once.
        EXPECT_EQ(writes(), (std::vector<std::string>{"magma", "upform", "2/" + key})) << n;
        EXPECT_EQ(w.get(w.player("hero/2/" + key)).text(), std::to_string(n % 4 + 1));
        EXPECT_EQ(w.get(w.user("magma")).text(), "0");
    }
    EXPECT_EQ(w.comp<AudioSource>("mainob/transskills/unlockaud").plays(), 7);
}

TEST_F(Transskills, FinalSkillIsRefusedWhileAnotherIsLockedAndPriceComesFirst) {
    // Set directly, at no cost, with skill 4 then locked again as the single obstacle; the price
    // of the final skill is held exactly.
    for (int n = 1; n <= 6; ++n) value(n) = 1;
    value(4) = 0;
    inv.magma = 10000;
    inv.upform = 100;
    unlock(7);
    EXPECT_EQ(errortext(), "You must unlock all other Transcend skills to unlock the Final one");
    EXPECT_EQ(value(7), 0);
    EXPECT_EQ(inv.magma, 10000);

    // Now all six are unlocked but one book is missing, 99 of 100, so the refusal names the price.
    value(4) = 2;
    inv.upform = 99;
    unlock(7);
    EXPECT_EQ(errortext(), "Not enough Magma Rocks or transcend books");
    EXPECT_EQ(value(7), 0);
    EXPECT_TRUE(writes().empty());
}

TEST_F(Transskills, HeroBelowFormTwoBrowsesButCannotUnlock) {
    for (int form : {0, 1}) {
        r.heroesform[2] = form;
        // Exactly the price of skill 1, which leaves the form as the reason for the refusal.
        inv.magma = 1000;
        inv.upform = 10;
        ts.open();
        tap("parent/skill1");
        ASSERT_TRUE(shown(ts.ups));
        EXPECT_EQ(label("ups/price/showcost"), "1000");
        EXPECT_EQ(label("ups/price/showcost2"), "10");
        EXPECT_EQ(label("ups/showname"), "Hidden Wall");
        // Browsing wraps round: back from option 1 leads to option 4, and next from there to
        // option 1 again.
        tap("ups/back");
        EXPECT_EQ(label("ups/showname"), "All Out Buff");
        EXPECT_EQ(label("ups/showdisc"), "Increase attack, defense, speed, and health by 15% at the start of the battle");
        EXPECT_EQ(w.comp<Image>("mainob/transskills/ups/showicon").sprite, "tskill1_4");
        tap("ups/next");
        EXPECT_EQ(label("ups/showname"), "Hidden Wall");
        tap("ups/upgs/unlock");
        EXPECT_EQ(errortext(), "Hero must be max transcend form");
        EXPECT_EQ(value(1), 0);
        EXPECT_EQ(inv.magma, 1000);
    }
}

TEST_F(Transskills, LevelGatesThePopupAndThePanelShowsTheGate) {
    heroc.level = 119;
    ts.open();
    EXPECT_EQ(label("parent/skill2/state"), "Player level 120");
    // The locked list starts at skill 2, since skill 1 shows no level gate, so entry 0 belongs to
    // skill 2. The choose list starts at skill 1, and its entry 1 is skill 2.
    EXPECT_TRUE(shown(ts.locked[0]));
    EXPECT_EQ(label("parent/skill7/state"), "Player level 250");
    EXPECT_EQ(label("parent/skill1/state"), "Unlock");
    tap("parent/skill2");
    EXPECT_FALSE(shown(ts.ups));
    EXPECT_EQ(errortext(), "You need to level up to unlock this skill");

    // The gate includes its own level, so 120 is enough for skill 2 while skill 3 waits for 140.
    // The panel is opened again to show the new level.
    heroc.level = 120;
    ts.open();
    EXPECT_FALSE(shown(ts.locked[0]));
    EXPECT_EQ(label("parent/skill2/state"), "Unlock");
    EXPECT_TRUE(shown(ts.choose[1]));
    EXPECT_EQ(label("parent/skill3/state"), "Player level 140");
    tap("parent/skill2");
    ASSERT_TRUE(shown(ts.ups));
    EXPECT_EQ(label("ups/price/showcost"), "2000");
    EXPECT_EQ(label("ups/showname"), "Heal that");
    EXPECT_EQ(w.comp<Image>("mainob/transskills/ups/showbg").sprite, "tskillbg2");
}

TEST_F(Transskills, PanelShowsTheChosenOptionsAndSwitchingIsFree) {
    value(1) = 3;
    value(6) = 4;
    ts.open();
    EXPECT_EQ(label("parent/skill1/state"), "Cleanse Aid");
    EXPECT_EQ(w.comp<Image>("mainob/transskills/parent/skill1/icon").sprite, "tskill1_3");
    EXPECT_FALSE(shown(ts.choose[0]));
    EXPECT_EQ(label("parent/skill6/state"), "Speed Master");
    EXPECT_EQ(w.comp<Image>("mainob/transskills/parent/skill2/icon").sprite, "tskillempty");

    // With nothing to spend, a switch that succeeds must be free. The popup of an unlocked skill
    // hides the price and the unlock button and starts at the chosen option, here 3.
    inv.magma = inv.upform = 0;
    tap("parent/skill1");
    EXPECT_FALSE(shown(ts.price));
    EXPECT_FALSE(shown(ts.upgs));
    EXPECT_EQ(label("ups/showname"), "Cleanse Aid");
    // Choosing the current option again changes nothing and must not write.
    tap("ups/choose");   // the option already chosen
    EXPECT_TRUE(writes().empty());
    tap("ups/next");
    tap("ups/choose");
    EXPECT_EQ(value(1), 4);
    EXPECT_EQ(label("parent/skill1/state"), "All Out Buff");
    EXPECT_EQ(writes(), (std::vector<std::string>{"2/tskill1"}));
    EXPECT_EQ(w.get(w.player("hero/2/tskill1")).text(), "4");

    tap("ups/close");
    tap("parent/skill2");   // not unlocked: switching does nothing
    tap("ups/next");
    tap("ups/choose");
    EXPECT_EQ(value(2), 0);
    EXPECT_TRUE(writes().empty());
}

TEST_F(Transskills, KindZeroHidesThePanel) {
    ts.open();
    EXPECT_TRUE(shown(ts.parent));
    // The panel was visible a moment before, so the second open has to hide it and not just leave
    // it closed.
    r.heroesindex[2] = 0;
    ts.open();
    EXPECT_FALSE(shown(ts.parent));
}

TEST_F(Transskills, UnlockedSkillIsStoredWithTheSlot) {
    inv.magma = 1000;
    inv.upform = 10;
    unlock(1, 2);
    // Gives the writes time to reach the database before a second world reads it.
    w.engine.advanceSeconds(0.5);
    // Shares nothing but the database with the first world, so option 2 and the spent magma can
    // come from the stored record alone.
    HubWorld again(w.db);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.comp<heroinv>("mainob/heroinv").tskill1[2], 2);
    EXPECT_EQ(again.comp<inventory>("mainob/inventory").magma, 0);
}

}  // namespace
}  // namespace gm
