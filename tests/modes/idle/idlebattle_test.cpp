/*
 * Drives the idle campaign inside a loaded game world and checks what a stage does from setup to
 * payout. A test writes the stage number straight into the campaign component, then calls battle()
 * to have the enemy team built or won() to have the win booked. Results are read back from the
 * battle system, the player's inventory, the labels on screen and the world's log of written
 * paths. Stages 1 to 1400, 1401 to 2800 and 2801 to 4199 act as three difficulties, and 4200 means
 * the campaign is finished. Deferred steps need frames or seconds to be advanced before they can
 * be checked.
 */
#include "modes/idle/idlebattle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../progression/trackerworld.h"
#include "battle/battlepieces.h"
#include "battle/battlesys.h"
#include "battle/hero.h"
#include "coop/klair.h"
#include "coop/siege.h"
#include "coop/worldbattle.h"
#include "coop/worldboss.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "progression/missions.h"
#include "progression/newuserchallenges.h"
#include "shops/Purchaser.h"
#include "shops/funds.h"

namespace gm {
namespace {

using test::TrackerWorld;

// googletest builds a new fixture for each test, so `w` starts fresh each time. Within one test
// the world is shared by all the cases of a loop, which is why the helpers and loops below clean
// up after themselves or compare differences instead of totals.
class IdleCampaign : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on a world whose
    // record failed to load.
    void SetUp() override { ASSERT_TRUE(load({})); }
    // Takes the world as a parameter so that a test can load a second one with its own record. The
    // frame comes after the record because the creation steps have to see the stored values; a
    // refused record returns before that frame runs.
    bool load(Json record, TrackerWorld& at) {
        if (!at.loadrecord(std::move(record))) return false;
        at.engine.advanceFrames(1);   // creation steps
        return true;
    }
    bool load(Json record) { return load(std::move(record), w); }
    idlebattle& ib() { return w.comp<idlebattle>("mainob/idlebattle"); }
    battlesys& bm() { return w.comp<battlesys>("battle"); }
    inventory& inv() { return w.comp<inventory>("mainob/inventory"); }
    herochoice& heroc() { return w.comp<herochoice>("mainob/herochoice"); }
    std::string board() { return "serverXs/server3/idle/uid1"; }
    // Sets up the battle of stage `s` and takes it down again after `look`.
    template <class F>
    void fight(int s, F look) {
        // The stage is set directly, with no wins played up to it, so a case can jump to any
        // number in any order.
        ib().stage = s;
        ib().battle();
        // An ASSERT that fails inside `look` returns from the lambda alone, so the teardown below
        // still runs and the next case starts from an empty battle.
        look(bm());
        bm().clear();
        // From stage 2 on the turns start after a delay. Without cancelling, a start still pending
        // from this case could land in the battle of the next one.
        bm().cancelInvoke();
        bm().started = false;
    }
    // Wins stage `s` as the battle screen hands it back; returns the player keys written,
    // but for those of the progress trackers the win feeds.
    std::vector<std::string> win(int s) {
        ib().stage = s;
        // Remembers how long the write log is now, so that the keys taken below are those of this
        // win and not of loading or of earlier wins.
        const size_t mark = w.sets.size();
        ib().won();
        // Two frames let writes that won() leaves for a later frame reach the log. They are far
        // shorter than the one second auto-continue waits, so the next stage has not begun when
        // the keys are read.
        w.engine.advanceFrames(2);
        std::vector<std::string> keys = w.keyssince(mark);
        // The first test is for the exact key, the second for a prefix: rfind with position 0 can
        // match nowhere but at the start, so a key with the text further in is kept. The order of
        // the remaining keys is unchanged, and callers compare it.
        std::erase_if(keys, [](const std::string& k) { return k == "condition" || k.rfind("milescl", 0) == 0; });
        return keys;
    }
    TrackerWorld w;
};

// The cases sit on both sides of the steps in team size, band and form. The sizes fit one more
// enemy per five stages up to nine: stage 40 gives 39 / 5 + 1 = 8 and stage 41 gives 9. The bands
// fit 200 stages each, counted anew in each difficulty: 1601 is stage 201 of the second, so band
// 2, and 4199 is stage 1399 of the third, so band 7.
TEST_F(IdleCampaign, EachStageFieldsItsTeam) {
    struct c {
        int stage;
        size_t enemies;
        int band, form;
    } cases[] = {{1, 1, 1, 0}, {5, 1, 1, 0}, {6, 2, 1, 0}, {40, 8, 1, 0}, {41, 9, 1, 0}, {151, 9, 1, 1},
                 {1201, 9, 7, 3}, {1601, 9, 2, 4}, {2801, 9, 1, 7}, {4199, 9, 7, 10}};
    for (const c& x : cases) {
        EXPECT_EQ(idlebattle::band(x.stage), x.band) << x.stage;
        EXPECT_EQ(idlebattle::form(x.stage), x.form) << x.stage;
        fight(x.stage, [&](battlesys& b) {
            EXPECT_EQ(b.battletype, 0);
            ASSERT_EQ(b.enemies.size(), x.enemies) << x.stage;
            for (size_t i = 0; i < b.enemies.size(); ++i) {
                // Slots 0 to 2 draw from the tank table, 3 to 5 from dps and 6 to 8 from support.
                // Bands count from 1 while the tables count from 0, hence the minus one. Each band
                // offers two ids and either is accepted, so the check does not depend on which one
                // was picked.
                const std::vector<std::vector<int>>& role = i < 3 ? ib().tank : i < 6 ? ib().dps : ib().support;
                const std::vector<int>& ids = role[static_cast<size_t>(x.band - 1)];
                const int id = b.templateid(b.enemies[i]->heroname);
                EXPECT_TRUE(id == ids[0] || id == ids[1]) << x.stage << " " << i;
                EXPECT_EQ(b.enemies[i]->object().position, b.posenemy[i]->position);
            }
        });
    }
}

TEST_F(IdleCampaign, EnemyStatsFollowStageAndDifficulty) {
    struct c {
        int stage;
        float stats, speed, crit, anti, bar;
        int tskill1, tskill4;
    } cases[] = {
        {1, 0.05f, 0.05f, 0, 0, 0, -1, -1},
        {1401, 1401 * 0.05f * 10, 1401 * 0.05f * 100, 100, 100, 100, 2, -1},
        {2801, 2801 * 0.05f * 100, 2801 * 0.05f * 1000, 500, 100, 500, 2, 3},
    };
    for (const c& x : cases) {
        fight(x.stage, [&](battlesys& b) {
            ASSERT_FALSE(b.enemies.empty());
            const hero& u = *b.enemies[0];
            // The template holds the unscaled stats, so the expected values follow from whichever
            // hero the slot received.
            const hero& t = *b.gettemplate(b.templateid(u.heroname));
            // Forms below 3 add nothing; from 3 on each form adds a tenth. Stage 2801 has form 7,
            // so its stats are multiplied by 1 + 5 * 0.1 = 1.5 on top of the stage factor.
            const float f = idlebattle::form(x.stage) >= 3 ? 1 + (idlebattle::form(x.stage) - 2) * 0.1f : 1;
            EXPECT_FLOAT_EQ(u.maxhealth, t.maxhealth * x.stats * f) << x.stage;
            EXPECT_FLOAT_EQ(u.defence, t.defence * x.stats * f) << x.stage;
            EXPECT_FLOAT_EQ(u.speed, t.speed * x.speed * f) << x.stage;
            EXPECT_EQ(u.crit, x.crit) << x.stage;
            EXPECT_EQ(u.anticounter, x.anti) << x.stage;
            EXPECT_EQ(u.skillbar, x.bar) << x.stage;
            if (x.tskill1 >= 0) {
                EXPECT_EQ(u.tskill1, x.tskill1) << x.stage;
            }
            if (x.tskill4 >= 0) {
                EXPECT_EQ(u.tskill4, x.tskill4) << x.stage;
            }
            EXPECT_EQ(u.extravalue, 1);
        });
    }
}

// A boss stands at each multiple of 50 tested here. The slot is the boss number divided by the
// difficulty, rounded down, less one. In the first difficulty 1200 is boss 24 and gets slot 23. In
// the second 1500 and 1550 are bosses 30 and 31, and both halve to 15, so slot 14. In the third
// 2850, 2900 and 2950 are 57 to 59, which all divide to 19, so slot 18.
TEST_F(IdleCampaign, BossStagesShareTheirSlotsByDifficulty) {
    struct c {
        int stage, slot, form;
        float stats, speed, chances;
    } cases[] = {
        {50, 0, 2, 1, 1, 100},        {1200, 23, 2, 1, 1, 100},     {1400, 27, 2, 1, 1, 100},
        {1450, 13, 5, 10, 100, 300},  {1500, 14, 5, 10, 100, 300},  {1550, 14, 5, 10, 100, 300},
        {2800, 27, 5, 10, 100, 300},  {2850, 18, 10, 10, 100, 800}, {2900, 18, 10, 10, 100, 800},
        {2950, 18, 10, 10, 100, 800}, {4150, 26, 10, 10, 100, 800},
    };
    for (const c& x : cases) {
        EXPECT_EQ(idlebattle::bossslot(x.stage), x.slot) << x.stage;
        fight(x.stage, [&](battlesys& b) {
            ASSERT_EQ(b.enemies.size(), 1u) << x.stage;
            const hero& u = *b.enemies[0];
            const hero& t = *b.gettemplate(ib().bossindexes[static_cast<size_t>(x.slot)]);
            EXPECT_EQ(u.heroname, t.heroname) << x.stage;
            // Integer division gives the boss number, which counts on through the difficulties
            // although the slots repeat. That keeps a later boss stronger than an earlier one from
            // the same slot.
            const float g = static_cast<float>(x.stage / 50);
            const float f = x.form >= 3 ? 1 + (x.form - 2) * 0.1f : 1;
            // Health and speed grow with the boss number, defence does not. Stage 50 has g = 1, so
            // health is 23 times and speed 7 times the template. Stage 1450 has g = 29 and form 5,
            // so health is (1 + 29 * 22) * 10 * 1.3 = 8307 times the template.
            EXPECT_FLOAT_EQ(u.maxhealth, (t.maxhealth + t.maxhealth * (g * 22)) * x.stats * f) << x.stage;
            EXPECT_FLOAT_EQ(u.defence, t.defence * x.stats * f) << x.stage;
            EXPECT_FLOAT_EQ(u.speed, (t.speed + t.speed * (g * 6)) * x.speed * f) << x.stage;
            EXPECT_EQ(u.ctr, x.chances) << x.stage;
            EXPECT_EQ(u.object().position, b.center[2]->position) << x.stage;
            // Compares addresses: the boss health bar must follow the very hero in the enemy list,
            // not another one with equal stats.
            EXPECT_EQ(b.bosshp->boss.get(), &u) << x.stage;
            EXPECT_TRUE(b.bossbattle()) << x.stage;
        });
    }
}

// The number shown restarts in each difficulty: 1400 is taken off from stage 1401 on and 2800 from
// 2801 on, so 4199 reads 1399. Stage 1400 itself still belongs to the first difficulty. At 4200
// the battle button gives way to the cleared sign, and the two are never on together.
TEST_F(IdleCampaign, TheLabelShowsStageAndDifficulty) {
    struct c {
        int stage;
        const char* label;
        bool battle;
    } cases[] = {{1, "STAGE 1", true},           {1400, "STAGE 1400", true}, {1401, "STAGE 1 HARD", true},
                 {2801, "STAGE 1 INSANE", true}, {4199, "STAGE 1399 INSANE", true}, {4200, "CLEARED", false}};
    for (const c& x : cases) {
        ib().stage = x.stage;
        ib().refresh();
        EXPECT_EQ(w.label("mainob/herochoice/idles/stage/showstage"), x.label);
        EXPECT_EQ(w.on("mainob/herochoice/idles/stage/battle"), x.battle) << x.stage;
        EXPECT_EQ(w.on("mainob/herochoice/idles/stage/cleared"), !x.battle) << x.stage;
    }
}

// At stage 4200 no battle can be started any more, so the daily mission for fighting one could not
// be met. It is therefore marked, and saved, while the world is created. The record has to hold
// the stage before the first frame, which is why this test loads a world of its own.
TEST_F(IdleCampaign, AFinishedCampaignMarksTheDaysBattleAtCreationAndFightsNoMore) {
    TrackerWorld v;
    ASSERT_TRUE(load({{"stage", 4200}}, v));
    EXPECT_EQ(v.comp<missions>("mainob/missions").states[0], 1);
    EXPECT_EQ(v.stored("mission0"), 1);
    EXPECT_EQ(v.label("mainob/herochoice/idles/stage/showstage"), "CLEARED");
    EXPECT_FALSE(v.on("mainob/herochoice/idles/stage/battle"));
    v.comp<idlebattle>("mainob/idlebattle").battle();
    EXPECT_TRUE(v.comp<battlesys>("battle").enemies.empty());
    EXPECT_FALSE(v.shown("battle"));
}

TEST_F(IdleCampaign, TheDaysFirstBattleMarksMissionZero) {
    missions& m = w.comp<missions>("mainob/missions");
    ASSERT_EQ(m.states[0], 0);
    fight(5, [](battlesys&) {});
    EXPECT_EQ(m.states[0], 1);
    EXPECT_EQ(w.stored("mission0"), 1);
    m.states[0] = 2;   // claimed: later battles leave it
    // A second battle must not write 1 over the 2, which would turn a claimed mission back into
    // one waiting to be claimed.
    fight(6, [](battlesys&) {});
    EXPECT_EQ(m.states[0], 2);
}

TEST_F(IdleCampaign, TheFirstStageStartsItsTurnsAtOnceAndLaterOnesAfterTwoSeconds) {
    ib().stage = 1;
    ib().battle();
    EXPECT_TRUE(bm().started);
    EXPECT_FALSE(w.shown("mainob/herochoice/idles"));   // the battle screen covers the stage screen
    // The first battle left `started` true. It has to be reset by hand, or the check after the
    // second battle() would see the old value instead of the delayed start.
    bm().clear();
    bm().started = false;
    ib().stage = 2;
    ib().battle();
    EXPECT_FALSE(bm().started);
    w.engine.advanceSeconds(2.1);
    EXPECT_TRUE(bm().started);
}

// The experience figures fit 40 plus 10 for every 50 stages passed: 4199 gives 40 + 10 * 83 = 870.
// Gold climbs by 25 over the same step in the first difficulty, so stage 51 pays 125. Quartz joins
// in the second difficulty and lava in the third, and each brings its own key and its own row on
// the win panel.
TEST_F(IdleCampaign, StageWinsPayByDifficulty) {
    struct c {
        int stage;
        int diamonds, gold;
        float exp;
        int quartz, lava;
        std::vector<std::string> keys;
    } cases[] = {
        {2, 20, 100, 40, 0, 0, {"exp", "diamonds", "gold", "stage"}},
        {51, 20, 125, 50, 0, 0, {"exp", "diamonds", "gold", "stage"}},
        {1401, 30, 800, 320, 100, 0, {"exp", "diamonds", "gold", "quartz", "stage"}},
        {2801, 40, 1000, 600, 100, 150, {"exp", "diamonds", "gold", "quartz", "lava", "stage"}},
        {4199, 40, 1000, 870, 100, 150, {"exp", "diamonds", "gold", "quartz", "lava", "stage"}},
    };
    for (const c& x : cases) {
        // A copy, not a reference: the win changes the live inventory, and the cases run on in one
        // world, so each is checked by what it added.
        const inventory before = inv();
        const float exp = heroc().exp;
        EXPECT_EQ(win(x.stage), x.keys) << x.stage;
        EXPECT_EQ(inv().diamonds, before.diamonds + x.diamonds) << x.stage;
        EXPECT_EQ(inv().gold, before.gold + x.gold) << x.stage;
        EXPECT_EQ(inv().quartz, before.quartz + x.quartz) << x.stage;
        EXPECT_EQ(inv().lava, before.lava + x.lava) << x.stage;
        // A plain sum holds because a win adds experience without turning it into levels; that
        // happens when the next stage starts.
        EXPECT_EQ(heroc().exp, exp + x.exp) << x.stage;
        EXPECT_EQ(ib().stage, x.stage + 1);
        EXPECT_EQ(w.label("battleend/win/rewards/rews1/amount"), std::to_string(x.diamonds));
        EXPECT_EQ(w.label("battleend/win/rewards/rews2/amount"), std::to_string(x.gold));
        EXPECT_EQ(w.on("battleend/win/rewards/rews3"), x.quartz > 0) << x.stage;
        EXPECT_EQ(w.on("battleend/win/rewards/rews4"), x.lava > 0) << x.stage;
        // Both rows are switched off by hand, so a row that shows in the next case was switched on
        // by that case's own win.
        w.comp<idlebattle>("mainob/idlebattle").rews3->setActive(false);
        w.comp<idlebattle>("mainob/idlebattle").rews4->setActive(false);
    }
}

// Stage 1 pays diamonds and gold but no experience. While the tutorial runs the win changes the
// values in memory and writes nothing, neither the player's keys nor the board entry, and
// finishtuts() saves the stage later. With the tutorial over, won() writes the three keys and the
// entry itself.
TEST_F(IdleCampaign, TheFirstWinIsTheTutorialsToSaveUnlessItHasEnded) {
    for (bool tutorial : {true, false}) {
        TrackerWorld t;
        ASSERT_TRUE(load({}, t));
        herochoice& h = t.comp<herochoice>("mainob/herochoice");
        if (tutorial) h.tutorailstate = 2;
        inventory& i = t.comp<inventory>("mainob/inventory");
        const int d = i.diamonds, g = i.gold;
        idlebattle& b = t.comp<idlebattle>("mainob/idlebattle");
        b.stage = 1;
        const size_t mark = t.sets.size();
        b.won();
        t.engine.advanceFrames(2);
        EXPECT_EQ(i.diamonds, d + 20);
        EXPECT_EQ(i.gold, g + 100);
        EXPECT_EQ(h.exp, 0);
        EXPECT_EQ(b.stage, 2);
        EXPECT_EQ(t.label("mainob/herochoice/idles/stage/showstage"), "STAGE 2");
        const Snapshot entry = t.get("serverXs/server3/idle/uid1");
        if (tutorial) {
            EXPECT_TRUE(t.keyssince(mark).empty());
            EXPECT_FALSE(entry.exists());
            // The tutorial's end saves them.
            h.finishtuts();
            EXPECT_EQ(t.stored("stage"), 2);
        } else {
            EXPECT_EQ(t.keyssince(mark), (std::vector<std::string>{"diamonds", "gold", "stage"}));
            EXPECT_EQ(entry.child("value").value(), Json(2));
            EXPECT_EQ(t.stored("gold"), g + 100);
        }
    }
}

TEST_F(IdleCampaign, TheBoardEntryIsTheSavedStageThenNameAndPicture) {
    heroc().playername = "Ana";
    heroc().profilepic = 7;
    for (int s : {2, 24, 1400}) {
        const size_t mark = w.sets.size();
        win(s);
        std::vector<std::string> paths;
        // Keeps the writes under this player's board entry and cuts the common path off, leaving
        // the child names in the order they were written.
        for (size_t i = mark; i < w.sets.size(); ++i)
            if (w.sets[i].rfind(board(), 0) == 0) paths.push_back(w.sets[i].substr(board().size()));
        EXPECT_EQ(paths, (std::vector<std::string>{"/value", "/name", "/prof"})) << s;
        const Snapshot entry = w.get(board());
        // Checked on the raw value, because a whole number stored as a float would still pass the
        // comparison below.
        EXPECT_TRUE(entry.child("value").value().is_number_integer());
        EXPECT_EQ(entry.child("value").toInt(), w.stored("stage")) << s;
        EXPECT_EQ(entry.child("name").text(), "Ana");
        EXPECT_EQ(entry.child("prof").value(), Json(7));
    }
}

// The hooks leave no value to read, so a dot serves as the trace: it is switched on before the
// win, and a hook that runs switches it off. The funds cases fit a check whenever the new stage is
// a multiple of 25, as 24 leads to 25 and 599 to 600. The challenge check runs up to the win of
// 598 and not at 599.
TEST_F(IdleCampaign, TheHooksRunAtTheirStages) {
    funds& f = w.comp<funds>("mainob/funds");
    newuserchallenges& n = w.comp<newuserchallenges>("mainob/newuserchallenges");
    ASSERT_TRUE(f.notifiyst && n.notfi);
    f.tierst = funds::kTiers;     // nothing to claim: a run of the red-dot check hides the dot
    f.tier2st = funds::kTiers;
    n.currentvalue = 5;           // an event step: a run of the state test hides the dots
    struct c {
        int stage;
        bool funds, chain;
    } cases[] = {{24, true, true}, {25, false, true}, {49, true, true}, {598, false, true}, {599, true, false}};
    for (const c& x : cases) {
        f.notifiyst->setActive(true);
        n.notfi->setActive(true);
        win(x.stage);
        EXPECT_EQ(!f.notifiyst->activeSelf(), x.funds) << x.stage;
        EXPECT_EQ(!n.notfi->activeSelf(), x.chain) << x.stage;
    }
}

// Stage 1400 is paid at the first difficulty's rates, 100 + 25 * 27 = 775 gold, and then the
// one-off grants are added. The quartz gain is exactly 15000, because the regular 100 begins with
// stage 1401.
TEST_F(IdleCampaign, ReachingHardPaysTheOneOffsAndStopsAutoContinue) {
    ib().continueob->setActive(true);
    const inventory before = inv();
    EXPECT_EQ(win(1400), (std::vector<std::string>{"exp", "diamonds", "gold", "stage", "magma", "opgold", "quartz",
                                                   "benergy", "lava"}));
    EXPECT_EQ(inv().diamonds, before.diamonds + 20);
    EXPECT_EQ(inv().gold, before.gold + 775);
    EXPECT_EQ(heroc().exp, 310);
    EXPECT_EQ(inv().magma, before.magma + 4000);
    EXPECT_EQ(inv().opgold, before.opgold + 50);
    EXPECT_EQ(inv().quartz, before.quartz + 15000);
    EXPECT_EQ(inv().benergy, before.benergy + 100);
    EXPECT_EQ(inv().lava, before.lava + 5000);
    EXPECT_TRUE(w.on("mainob/idlebattle/hardnotice"));
    // Auto-continue turns this cover on while it waits, so finding it off shows that no wait was
    // begun. The seconds that follow confirm that no battle comes.
    EXPECT_FALSE(w.on("mainob/herochoice/idles/stage/ban"));
    w.engine.advanceSeconds(1.5);
    EXPECT_TRUE(bm().enemies.empty());
    // The notice: NEXT, then Close.
    w.tap("mainob/idlebattle/hardnotice/cleared/next");
    EXPECT_TRUE(w.on("mainob/idlebattle/hardnotice/unlocked"));
    w.tap("mainob/idlebattle/hardnotice/unlocked/close");
    EXPECT_FALSE(w.on("mainob/idlebattle/hardnotice"));
}

TEST_F(IdleCampaign, ReachingInsanePaysTitleTicketsAndVip) {
    Purchaser& p = w.comp<Purchaser>("mainob/Purchaser");
    // A starting value other than zero shows that the 500 points are added to what the player has
    // and do not replace it.
    p.vip = 10;
    const inventory before = inv();
    EXPECT_EQ(win(2800), (std::vector<std::string>{"exp", "diamonds", "gold", "quartz", "stage", "titles9", "vip",
                                                   "tickets", "ticketss", "ticketsss", "opgold"}));
    EXPECT_EQ(inv().diamonds, before.diamonds + 30);
    EXPECT_EQ(inv().gold, before.gold + 800);
    EXPECT_EQ(heroc().exp, 590);
    EXPECT_EQ(inv().quartz, before.quartz + 100);
    EXPECT_EQ(heroc().titles[9], 1);
    EXPECT_EQ(inv().tickets, before.tickets + 3);
    EXPECT_EQ(inv().ticketss, before.ticketss + 2);
    EXPECT_EQ(inv().ticketsss, before.ticketsss + 1);
    EXPECT_EQ(inv().opgold, before.opgold + 50);
    EXPECT_EQ(p.vip, 510);
    EXPECT_EQ(w.label("mainob/herochoice/idles/profile/showvip"), herochoice::viplabel(510));
    EXPECT_TRUE(w.on("mainob/idlebattle/insanenotice"));
}

TEST_F(IdleCampaign, AutoContinueStartsTheNextStageASecondLater) {
    ib().continueob->setActive(true);
    heroc().exp = 100;   // the next stage's start turns it into levels
    win(5);
    EXPECT_TRUE(w.on("mainob/herochoice/idles/stage/ban"));
    w.engine.advanceSeconds(0.9);
    EXPECT_TRUE(bm().enemies.empty());
    // The two frames in win() and 0.9 seconds stay under the one-second wait, and these 0.2
    // seconds pass it.
    w.engine.advanceSeconds(0.2);
    EXPECT_FALSE(w.on("mainob/herochoice/idles/stage/ban"));
    EXPECT_EQ(bm().enemies.size(), 2u);   // stage 6
    EXPECT_GT(heroc().level, 1);
    EXPECT_FALSE(w.on("battleend/win/rewards"));
    EXPECT_FALSE(w.on("battleend/win/rewards/rews2"));
}

// Auto-continue still waits its second here, cover included, but battle() does nothing at stage
// 4200, so the cover lifts on an empty battle.
TEST_F(IdleCampaign, TheLastWinClearsTheCampaignAndAutoContinueStartsNothing) {
    ib().continueob->setActive(true);
    win(4199);
    EXPECT_EQ(ib().stage, 4200);
    EXPECT_EQ(w.stored("stage"), 4200);
    EXPECT_EQ(w.label("mainob/herochoice/idles/stage/showstage"), "CLEARED");
    EXPECT_TRUE(w.on("mainob/herochoice/idles/stage/ban"));
    w.engine.advanceSeconds(1.1);
    EXPECT_FALSE(w.on("mainob/herochoice/idles/stage/ban"));
    EXPECT_TRUE(bm().enemies.empty());
    EXPECT_FALSE(w.shown("battle"));
}

TEST_F(IdleCampaign, StageThreeShowsTheSecretCode) {
    win(3);
    EXPECT_TRUE(w.on("mainob/referral/screen/secretpack"));
    EXPECT_EQ(w.label("mainob/referral/screen/secretpack/text"), "Your secret code is: uid1server3");
}

TEST_F(IdleCampaign, SixFiguresStandOnTheStageScreen) {
    const std::vector<int> orders = {1, 0, 3, 2, 5, 4};
    // Each stand must hold exactly one figure. The sorting orders are swapped within each pair, so
    // stand 0 is drawn over stand 1, 2 over 3 and 4 over 5.
    for (int i = 0; i < 6; ++i) {
        Object* stand = w.find("mainob/herochoice/idles/stage/stands/" + std::to_string(i));
        ASSERT_NE(stand, nullptr);
        ASSERT_EQ(stand->childCount(), 1u) << i;
        const Object& fig = *stand->childAt(0);
        EXPECT_EQ(fig.scale, (Vec3{0.85f, 0.85f, 0.85f}));
        EXPECT_EQ(fig.sortingOrder, orders[static_cast<size_t>(i)]);
        EXPECT_TRUE(fig.activeSelf());
    }
}

TEST_F(IdleCampaign, AWonBattleEndsOnTheWinPanel) {
    heroinv& r = w.comp<heroinv>("mainob/heroinv");
    // Gives the player one hero at level 300 and points a lineup place at it, strong enough to win
    // stage 2 by real turns instead of a direct call to won().
    r.heroesindex[0] = 35;
    r.heroeslvl[0] = 300;
    r.voidf[0] = -1;
    w.comp<lineup>("mainob/lineup").lineupindex[4] = 0;
    ib().stage = 2;
    w.tap("mainob/herochoice/idles/stage/battle");
    // Stops as soon as the win has moved the stage on. The cap of 3600 frames turns a battle that
    // never ends into a failed check below instead of a hang.
    for (int i = 0; i < 60 * 60 && ib().stage != 3; ++i) w.engine.advanceFrames(1);
    ASSERT_EQ(ib().stage, 3);
    EXPECT_TRUE(w.on("battleend/win/rewards"));
    EXPECT_TRUE(w.shown("mainob/herochoice/idles"));
    EXPECT_EQ(w.label("mainob/herochoice/idles/stage/showstage"), "STAGE 3");
    w.tap("battleend/win/rewards/close");
    EXPECT_FALSE(w.on("battleend/win/rewards"));
}

// Until the first stage is won no other mode starts a battle: its entry spends nothing and
// the battle screen stays down.
TEST_F(IdleCampaign, TheFirstStageKeepsEveryOtherModesBattleBack) {
    worldboss& wb = w.comp<worldboss>("mainob/worldboss");
    worldbattle& raid = w.comp<worldbattle>("mainob/worldbattle");
    klair& lair = w.comp<klair>("mainob/klair");
    struct c {
        const char* mode;
        std::function<void()> enter;
        std::function<float()> chances;
    } cases[] = {
        {"world boss", [&] { wb.attackwb(); }, [&] { return static_cast<float>(wb.attackchance); }},
        {"siege", [&] { w.comp<siege>("mainob/siege").attackwb(); }, [&] { return static_cast<float>(wb.attackchance); }},
        {"raid", [&] { raid.battle(); }, [&] { return raid.chances; }},
        {"lair", [&] { lair.battle(); }, [&] { return lair.klairchance; }},
    };
    // Stage 1 shows that the entries are held back. Stage 2 runs the same entries and must spend a
    // chance, which proves that they would have worked but for the stage. World boss and siege
    // draw on the same counter.
    for (int stage : {1, 2}) {
        for (const c& x : cases) {
            ib().stage = stage;
            // Refilled for each entry, since a spent chance would carry over into the next one.
            wb.attackchance = 5;
            raid.chances = 2;
            lair.klairchance = 2;
            const float before = x.chances();
            x.enter();
            if (stage == 1) {
                EXPECT_EQ(x.chances(), before) << x.mode;
                EXPECT_FALSE(w.shown("battle")) << x.mode;
                EXPECT_TRUE(bm().enemies.empty()) << x.mode;
            } else {
                EXPECT_LT(x.chances(), before) << x.mode;   // the same entry starts a battle past stage 1
            }
            bm().clear();
            bm().cancelInvoke();
            bm().started = false;
            bm().object().setActive(false);
        }
    }
}

}  // namespace
}  // namespace gm
