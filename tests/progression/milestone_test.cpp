/*
 * Drives the milestone track through whole cycles and checks its states, saved keys, rewards and
 * rows. A step in milescl goes from 0 (unmet) to 1 (claimable) to 2 (claimed). While mileindex is
 * 0 to 9, steps 0 to 3 lead to the completion step 4; from 10 to 19, steps 5 to 11 lead to step
 * 12; at 20 the track is over. Most tests load a record, feed the checks or claims, and compare
 * the keys written since a mark taken in w.sets, so the order of writes is part of what they hold
 * fixed.
 */
#include "progression/milestone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records.h"
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"
#include "modes/ladders/trial.h"
#include "trackerworld.h"

namespace gm {
namespace {

using test::TrackerWorld;

const std::string kRows = "mainob/milestone/panel/";

milestone& ml(TrackerWorld& w) { return w.comp<milestone>("mainob/milestone"); }
inventory& wallet(TrackerWorld& w) { return w.comp<inventory>("mainob/inventory"); }

// Rows 0 to 4 hang under ob1 and rows 5 to 12 under ob2, numbered straight through: row(4) ends in
// ob1/row4 and row(5) in ob2/row5.
std::string row(int j) { return kRows + (j <= 4 ? "ob1/row" : "ob2/row") + std::to_string(j); }

// This season is the current one on the world's default day, so the load does not restart the
// weekly counters and their writes stay out of the key lists.
Json base() { return {{"missionsseason", 260307}}; }

TEST(Milestone, NewPlayerMeetsIdleStepAtLoad) {
    TrackerWorld w;
    Json rec = base();
    rec["stage"] = 201;
    rec["tower"] = 40;   // needs above 40
    const size_t mark = w.sets.size();
    ASSERT_TRUE(w.loadrecord(rec));
    // Idle and tower requirements are strict: stage 201 is above 200 and meets step 0, while tower
    // 40 is not above 40 and leaves step 1 at 0.
    EXPECT_EQ(ml(w).milescl, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(w.stored("milescl0"), 1);
    EXPECT_TRUE(w.shown("mainob/milestone/notf"));
    EXPECT_TRUE(w.shown("mainob/milestone/notf2"));
    EXPECT_TRUE(w.on(row(0) + "/claim"));
    EXPECT_FALSE(w.on(row(1) + "/claim"));
    EXPECT_FALSE(w.on(row(1) + "/claimed"));
    EXPECT_EQ(w.label(row(0) + "/text"), "Clear Idle stage 200");
    EXPECT_EQ(w.label(row(2) + "/text"), "Clear Duels stage 5");
    EXPECT_EQ(w.label(row(3) + "/text"), "Clear Mines wave 1");
    EXPECT_EQ(w.label(row(0) + "/reward"), "10000");
    // A row of the second phase reads as cleared while the track is still in the first; its
    // numbered text comes with index 10.
    EXPECT_EQ(w.label(row(5) + "/text"), "Clear Dungeon: Cleared");
    EXPECT_EQ(w.label(row(0) + "/claim/text"), "Claim");
    EXPECT_EQ(w.label("mainob/milestone/panel/ob1/title"), "Milestones");
    for (const auto& k : w.keyssince(mark)) EXPECT_NE(k, "milescl4");
}

TEST(Milestone, TextsFollowTheLanguage) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(base()));
    data1& local = w.comp<data1>("local");
    struct c {
        int lang, x;
        const char* text;
    } cases[] = {{0, 0, "Milestones"}, {0, 7, "Claimed"}, {3, 6, "Talep"}, {3, 1, "Boşta aşamayı temizle"},
                 {0, 8, ""},           {0, -1, ""},       {1, 0, ""}};
    for (const c& x : cases) {
        // gettext reads the language at the call, so no reload is needed between cases. An index
        // outside the texts, or a language without them, gives an empty string.
        local.into[7] = x.lang;
        EXPECT_EQ(ml(w).gettext(x.x), x.text) << x.lang << " " << x.x;
    }
}

TEST(Milestone, PhaseOneCycleRunsToItsCompletion) {
    TrackerWorld w;
    Json rec = base();
    rec["stage"] = 450;
    rec["tower"] = 81;
    rec["duelsstage"] = 6;
    rec["gold"] = 5;
    ASSERT_TRUE(w.loadrecord(rec));
    milestone& m = ml(w);
    EXPECT_EQ(m.milescl[0], 1);
    EXPECT_EQ(m.milescl[1], 1);
    EXPECT_EQ(m.milescl[2], 1);
    m.minercheck(0);   // below the requirement of 1
    EXPECT_EQ(m.milescl[3], 0);
    // The mines requirement is met at its own value, unlike the idle and tower ones, and it grows
    // by one with the cycle: wave 1 here, wave 2 after the completion below.
    m.minercheck(1);
    EXPECT_EQ(m.milescl[3], 1);

    w.tap("mainob/milestone/open");
    size_t mark = w.sets.size();
    w.tap(row(0) + "/claim");
    // The claimed state is saved before the reward. The stored gold then shows that the claim adds
    // to what was there: 5 + 10000 = 10005.
    EXPECT_EQ(w.keyssince(mark), (std::vector<std::string>{"milescl0", "gold"}));
    EXPECT_EQ(w.stored("gold"), 10005);
    EXPECT_TRUE(w.on(row(0) + "/claimed"));
    m.claim2();
    m.claim3();
    // Step 3 is met but not yet claimed, so the completion step has to wait; only the fourth claim
    // opens it.
    EXPECT_EQ(m.milescl[4], 0);
    m.claim4();
    EXPECT_EQ(wallet(w).diamonds, 500);
    EXPECT_EQ(wallet(w).lava, 300);
    EXPECT_EQ(wallet(w).ores, 300);
    EXPECT_EQ(m.milescl[4], 1);   // derived, not written
    EXPECT_EQ(w.stored("milescl4"), 0);
    EXPECT_TRUE(w.on(row(4) + "/claim"));

    mark = w.sets.size();
    m.claim5();
    EXPECT_EQ(m.mileindex, 1);
    EXPECT_EQ(wallet(w).idlez2, 2);
    EXPECT_EQ(wallet(w).book4, 1);
    // Cycle 2: idle above 400 and tower above 80 are met at once; duels above 10 and mines wait.
    EXPECT_EQ(m.milescl, (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The completion first saves the four steps as unmet, then tests the new cycle at once, which
    // saves steps 0 and 1 again (450 is above 400, 81 above 80). Its own state, the two rewards
    // and the index follow, with the index last.
    EXPECT_EQ(w.keyssince(mark), (std::vector<std::string>{"milescl0", "milescl1", "milescl2", "milescl3", "milescl0",
                                                           "milescl1", "milescl4", "idlez2", "book4", "mileindex"}));
    EXPECT_EQ(w.stored("mileindex"), 1);
    EXPECT_EQ(w.stored("milescl0"), 1);
    EXPECT_EQ(w.label(row(0) + "/text"), "Clear Idle stage 400");
    EXPECT_EQ(w.label(row(0) + "/reward"), "20000");
    EXPECT_EQ(w.label(row(4) + "/reward"), "2");
    m.minercheck(1);
    EXPECT_EQ(m.milescl[3], 0);
    m.minercheck(2);
    EXPECT_EQ(m.milescl[3], 1);
}

TEST(Milestone, ClaimsOutsideTheClaimableStateDoNothing) {
    TrackerWorld w;
    Json rec = base();
    rec["stage"] = 201;
    ASSERT_TRUE(w.loadrecord(rec));
    milestone& m = ml(w);
    const size_t mark = w.sets.size();
    m.claim2();    // not met
    m.claim5();    // cycle not complete
    m.claim13();   // other phase
    m.claim6();
    // The idle stage fell back below the requirement: the claim re-tests and refuses.
    w.comp<idlebattle>("mainob/idlebattle").stage = 150;
    m.claim1();
    EXPECT_TRUE(w.keyssince(mark).empty());
    // A refused claim leaves the step at 1, so it can still be claimed when the stage is high
    // enough again.
    EXPECT_EQ(m.milescl[0], 1);
    // Checks outside their phase or on a met step change nothing.
    m.dungcheck(5);
    m.raidcheck(99);
    m.darkcheck(99);
    EXPECT_EQ(m.milescl[5] + m.milescl[8] + m.milescl[9], 0);
    EXPECT_TRUE(w.keyssince(mark).empty());
}

TEST(Milestone, LastPhaseOneCycleOpensPhaseTwo) {
    TrackerWorld w;
    Json rec = base();
    rec["mileindex"] = 9;
    // With all four steps claimed, the load itself works out that step 4 is claimable; the record
    // does not hold that state.
    for (int j = 0; j < 4; ++j) rec["milescl" + std::to_string(j)] = 2;
    rec["duelsstage"] = 40;     // phase 2 needs above 55
    rec["xbattlest"] = 21;      // above 20
    rec["asctower"] = 5;        // 5 or more
    rec["book4"] = 3;
    ASSERT_TRUE(w.loadrecord(rec));
    milestone& m = ml(w);
    EXPECT_EQ(m.milescl[4], 1);
    m.claim5();
    EXPECT_EQ(m.mileindex, 10);
    EXPECT_EQ(wallet(w).book4, 13);
    // Going into the second phase, step 4 stays at 2 and is saved so, where a completion inside
    // the first phase puts it back to 0.
    EXPECT_EQ(m.milescl[4], 2);
    EXPECT_EQ(w.stored("milescl4"), 2);
    EXPECT_FALSE(w.on("mainob/milestone/panel/ob1"));
    EXPECT_TRUE(w.on("mainob/milestone/panel/ob2"));
    // The new phase is tested right after the claim: duels 40 is not above 55, but 21 is above 20
    // and 5 reaches 5, so steps 10 and 11 open without another load.
    EXPECT_EQ(m.milescl[7], 0);
    EXPECT_EQ(m.milescl[10], 1);
    EXPECT_EQ(m.milescl[11], 1);
    EXPECT_EQ(m.milescl[6], 0);   // trial 6 not cleared
    EXPECT_EQ(w.label(row(7) + "/text"), "Clear Duels stage 55");
    EXPECT_EQ(w.label(row(5) + "/text"), "Clear Dungeon 1");
    EXPECT_EQ(w.label(row(11) + "/reward"), "3000");
    EXPECT_EQ(w.label(row(0) + "/text"), "Clear Idle stage 2000");   // the last phase-1 entry stays
}

TEST(Milestone, PhaseTwoChecksAndRewards) {
    struct c {
        int step;
        const char* key;
        int amount;   // cycle 2
    } cases[] = {{5, "bookhp", 1000}, {6, "book3", 20},       {7, "lava", 3600},     {8, "magma", 400},
                 {9, "awakenbooks", 20}, {10, "darkingot", 2}, {11, "quartz", 6000}};
    TrackerWorld w;
    Json rec = base();
    rec["mileindex"] = 11;
    rec["milescl4"] = 2;
    // These three values pass cycle 2 but not cycle 3, which asks for duels above 65, X-battle
    // above 60 and ascension 15. That is why the completion at the end leaves nothing claimable.
    rec["duelsstage"] = 61;   // above 60
    rec["xbattlest"] = 41;    // above 40
    rec["asctower"] = 10;     // 10 or more
    ASSERT_TRUE(w.loadrecord(rec));
    milestone& m = ml(w);
    EXPECT_EQ(m.milescl[7], 1);
    EXPECT_EQ(m.milescl[10], 1);
    EXPECT_EQ(m.milescl[11], 1);
    m.dungcheck(0);   // needs index + 1 of 2
    EXPECT_EQ(m.milescl[5], 0);
    // The argument counts from 0: 1 stands for the second dungeon, which is what cycle 2 asks for.
    m.dungcheck(1);
    m.raidcheck(6);   // needs above 6
    EXPECT_EQ(m.milescl[8], 0);
    m.raidcheck(7);
    m.darkcheck(2);
    w.comp<trial>("mainob/trial").translator[11] = 1;   // trial 12
    m.trialcheck();
    for (const c& x : cases) EXPECT_EQ(m.milescl[static_cast<size_t>(x.step)], 1) << x.step;
    EXPECT_EQ(w.stored("milescl8"), 1);
    w.tap("mainob/milestone/open");
    for (const c& x : cases) {
        w.tap(row(x.step) + "/claim");
        EXPECT_EQ(w.stored(x.key), x.amount) << x.step;
        EXPECT_EQ(w.stored("milescl" + std::to_string(x.step)), 2) << x.step;
    }
    // One of the seven claims pays a second counter that the table does not list.
    EXPECT_EQ(wallet(w).bookspd, 1000);
    EXPECT_EQ(m.milescl[12], 1);
    EXPECT_TRUE(w.shown("mainob/milestone/notf"));
    const size_t mark = w.sets.size();
    w.tap(row(12) + "/claim");
    EXPECT_EQ(m.mileindex, 12);
    EXPECT_EQ(wallet(w).idlez2, 1);
    EXPECT_EQ(wallet(w).switchbook, 1);
    // Cycle 3: duels above 65, X-battle above 60, ascension 15: none met yet.
    EXPECT_EQ(m.milescl, (std::vector<int>{0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
    const std::vector<std::string> keys = w.keyssince(mark);
    // Stops the test on a short list, since keys.end() - 4 below would otherwise point before its
    // start.
    ASSERT_GE(keys.size(), 4u);
    // Only the tail is compared, because the resets of the cycle's steps are written before it.
    EXPECT_EQ(std::vector<std::string>(keys.end() - 4, keys.end()),
              (std::vector<std::string>{"milescl12", "idlez2", "switchbook", "mileindex"}));
    EXPECT_FALSE(w.shown("mainob/milestone/notf"));
}

TEST(Milestone, TrackEndsAfterTheLastPhaseTwoCycle) {
    TrackerWorld w;
    Json rec = base();
    rec["mileindex"] = 19;
    rec["milescl4"] = 2;
    for (int j = 5; j < 12; ++j) rec["milescl" + std::to_string(j)] = 2;
    ASSERT_TRUE(w.loadrecord(rec));
    milestone& m = ml(w);
    EXPECT_TRUE(w.on(row(12) + "/claim"));
    m.claim13();
    // The last completion moves the index to 20 but resets nothing: step 12 stays at 2, its button
    // goes away, and later claims and checks write nothing.
    EXPECT_EQ(m.mileindex, 20);
    EXPECT_EQ(m.milescl[12], 2);
    EXPECT_FALSE(w.on(row(12) + "/claim"));
    EXPECT_EQ(w.label(row(8) + "/text"), "Clear Raid: Cleared");
    const size_t mark = w.sets.size();
    m.claim13();
    m.dungcheck(9);
    m.asctcheck();
    EXPECT_TRUE(w.keyssince(mark).empty());
}

TEST(Milestone, ReloadInPhaseTwoShowsSavedClaimableSteps) {
    TrackerWorld w;
    Json rec = base();
    rec["mileindex"] = 10;
    rec["milescl4"] = 2;
    // A claimable step that was saved comes back from the record as it was, with its button and
    // its dot.
    rec["milescl8"] = 1;
    ASSERT_TRUE(w.loadrecord(rec));
    EXPECT_TRUE(w.on(row(8) + "/claim"));
    EXPECT_TRUE(w.shown("mainob/milestone/notf"));
    EXPECT_TRUE(w.on("mainob/milestone/panel/ob2"));
    EXPECT_TRUE(w.on(row(4) + "/claimed"));
}

// The second phase's rows wait for it in the first: the texts and marks set at the load are
// what they show once looked into, in the load's language.
TEST(Milestone, PhaseTwoRowsMadeLateShowTheLoad) {
    TrackerWorld w;
    // The language has to be set before the load, because the waiting rows keep the texts the load
    // gave them.
    w.comp<data1>("local").into[7] = 3;
    Json rec = base();
    rec["milescl6"] = 2;   // a mark the first phase does not clear
    ASSERT_TRUE(w.loadrecord(rec));
    // This must be asked first: the label lookups below look into ob2 and so make its rows.
    EXPECT_TRUE(w.find(kRows + "ob2")->childrenWaiting());
    EXPECT_EQ(w.label(kRows + "ob2/title"), "Dönüm Noktaları");
    EXPECT_EQ(w.label(row(6) + "/claimed/text"), ml(w).gettext(7));
    EXPECT_EQ(w.label(row(9) + "/claim/text"), ml(w).gettext(6));
    EXPECT_EQ(w.label(row(12) + "/text"), ml(w).gettext(5));
    EXPECT_EQ(w.label(row(5) + "/text"), ml(w).phase2cleared[0]);
    EXPECT_TRUE(w.on(row(6) + "/claimed"));
    EXPECT_FALSE(w.on(row(6) + "/claim"));
    EXPECT_FALSE(w.on(row(7) + "/claimed"));
}

}  // namespace
}  // namespace gm
