/*
 * Plays the hub on a simulated clock and checks what its watcher does over time: it listens for
 * the session token, polls appdata and keeps the guild member record up to date. HubWorld records
 * database paths in reads and sets, and the tests count them to prove that a poll or check ran,
 * stopped or wrote nothing. Intervals are tested by advancing to just before and just after the
 * expected moment. Most state has to be put before load, because the listener and the first reads
 * start from there.
 */
#include "core/checko.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/records.h"
#include "gear/inventory.h"
#include "heroes/power.h"
#include "hubworld.h"

namespace gm {
namespace {

using test::HubWorld;

// Only whole paths match, so a read of appdata/state would not add to the count for appdata.
int count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

TEST(Watcher, SecondSessionFreezesTheFirstAndTheSecondPlaysOn) {
    // Both phones use one database and the same account, so the token written by the second load
    // reaches the listener of the first.
    auto shared = EmbeddedDb::openInMemory();
    // Another phone draws another random slice of the token.
    HubWorld first(shared), second(shared, {2026, 3, 7, 9, 5, 2}, 2);
    // Equal random draws could give both phones the same token, and the first would then not
    // notice the second. The check itself takes one number from each generator.
    ASSERT_NE(first.engine.random().range(0, 1 << 30), second.engine.random().range(0, 1 << 30));
    first.put(first.user("tutorailstate"), 3);
    ASSERT_TRUE(first.load());
    // Five seconds also go past the three-second limit after which a hub without a token listener
    // freezes.
    first.engine.advanceSeconds(5);
    // The listener's first event carried this session's own token.
    EXPECT_EQ(first.watcher().tick, 0);
    EXPECT_FALSE(first.shown("closer"));
    EXPECT_EQ(first.engine.loop().timeScale(), 1);

    ASSERT_TRUE(second.load());
    first.engine.advanceFrames(2);
    EXPECT_EQ(first.watcher().tick, 1);
    EXPECT_TRUE(first.shown("closer"));
    EXPECT_EQ(first.engine.loop().timeScale(), 0);
    second.engine.advanceSeconds(5);
    EXPECT_FALSE(second.shown("closer"));
    EXPECT_EQ(second.engine.loop().timeScale(), 1);

    // Frozen behind the screen: writes are dropped, the screen's button quits.
    first.hub().sendnormaldata("gold", 1);
    // Frames still run at time scale 0, so a write that was merely delayed would show up here.
    first.engine.advanceFrames(5);
    EXPECT_EQ(count(first.sets, first.user("gold")), 0);
    first.tap("closer/quit");
    EXPECT_TRUE(first.engine.device().quitRequested());
}

TEST(Watcher, RemovedTokenChangesNothing) {
    HubWorld w;
    ASSERT_TRUE(w.load());
    w.engine.advanceSeconds(1);
    // Putting an empty Json removes the token. The listener must not take the missing value for
    // another session's token, or the hub would freeze.
    w.put(w.user("checker"), Json());
    w.engine.advanceSeconds(1);
    EXPECT_EQ(w.watcher().tick, 0);
}

TEST(Watcher, HubWithoutATokenListenerFreezesAfterThreeSeconds) {
    HubWorld w;
    // The hub is switched on without load, so no token listener is started. The two advances, 2.9
    // and then 3.1 seconds in all, enclose the three-second limit.
    w.find("mainob")->setActive(true);
    w.engine.advanceSeconds(2.9);
    EXPECT_EQ(w.watcher().tick, 0);
    w.engine.advanceSeconds(0.2);
    EXPECT_TRUE(w.shown("closer"));
    EXPECT_EQ(w.engine.loop().timeScale(), 0);
}

TEST(Watcher, PollShowsMaintenanceAndUpdateWithin15Seconds) {
    HubWorld w;
    w.watcher().version = 7;
    // versionz equals the watcher's version, so the first poll finds no update. It still fills in
    // the notice text while the maintenance panel is hidden.
    w.put("appdata", Json{{"state", 0}, {"versionz", 7}, {"maint-en", "Back at noon"}});
    ASSERT_TRUE(w.load());
    w.engine.advanceSeconds(3);
    EXPECT_FALSE(w.shown("maintenance"));
    EXPECT_FALSE(w.shown("update"));
    EXPECT_EQ(w.comp<Label>("maintenance/showm").text(), "Back at noon");

    w.put("appdata/versionz", 8);
    // Polls are 15 seconds apart, so an advance of this length contains one, whatever the time
    // since the last.
    w.engine.advanceSeconds(15);
    EXPECT_TRUE(w.shown("update"));
    EXPECT_EQ(w.engine.loop().timeScale(), 1);   // the update screen alone does not freeze
    w.put("appdata/state", 1);
    w.engine.advanceSeconds(15);
    EXPECT_TRUE(w.shown("maintenance"));
    EXPECT_EQ(w.engine.loop().timeScale(), 0);
}

TEST(Watcher, FailedPollEndsPollingUnfinishedOneGoesOn) {
    HubWorld w;
    w.db->injectFault("appdata", {DbFault::Kind::Unfinished});
    ASSERT_TRUE(w.load());
    w.engine.advanceSeconds(20);
    // The first read does not finish, and the second shows that polling went on regardless.
    EXPECT_EQ(count(w.reads, "appdata"), 2);
    w.db->injectFault("appdata", {DbFault::Kind::Fail});
    w.engine.advanceSeconds(15);
    EXPECT_EQ(count(w.reads, "appdata"), 3);
    w.put("appdata/state", 1);
    // Sixty seconds would hold four more polls. With none made, the maintenance state set above
    // goes unseen.
    w.engine.advanceSeconds(60);
    EXPECT_EQ(count(w.reads, "appdata"), 3);
    EXPECT_FALSE(w.shown("maintenance"));
}

TEST(Watcher, NoticeByLanguage) {
    struct Case {
        int lang;
        const char* shown;
    };
    for (const Case c : {Case{0, "en"}, Case{1, "id"}, Case{2, "pr"}, Case{3, "kr"}, Case{7, ""}}) {
        HubWorld w;
        // The language is set before load, which is followed by both the polls and the write to
        // lang/uid1. Number 7 has no notice, so the label stays empty, yet it is stored as it is
        // and polling continues.
        w.comp<data1>("local").into[7] = c.lang;
        w.put("appdata", Json{{"maint-en", "en"}, {"maint-id", "id"}, {"maint-pr", "pr"}, {"maint-kr", "kr"}});
        ASSERT_TRUE(w.load());
        w.engine.advanceSeconds(18);
        EXPECT_EQ(w.comp<Label>("maintenance/showm").text(), c.shown) << c.lang;
        EXPECT_EQ(count(w.reads, "appdata"), 2) << c.lang;   // still polling
        EXPECT_EQ(w.get("lang/uid1").text(), std::to_string(c.lang));
    }
}

// A member record is found in two steps: the state entry, named by uid and server name (uid1 +
// server3), holds the guild key, and that key leads to the member's record. The server name is set
// before load so that the paths match.
class Guild : public ::testing::Test {
protected:
    void SetUp() override { w.comp<inventory>("mainob/inventory").servername = "server3"; }
    HubWorld w;
    const std::string state = "guilds/state/uid1server3";
    const std::string member = "guilds/guild/g42/members/uid1server3";
};

// Guild chat reads the state entry once at the load; the checks' reads come on top.
TEST_F(Guild, NotInAGuildEndsTheChecksAtTheFirst) {
    ASSERT_TRUE(w.load());
    w.engine.advanceFrames(2);
    const auto atload = count(w.reads, state);
    // 4.9 seconds and then 0.2 more enclose the first check at five seconds.
    w.engine.advanceSeconds(4.9);
    EXPECT_EQ(count(w.reads, state), atload);
    w.engine.advanceSeconds(0.2);
    EXPECT_EQ(count(w.reads, state), atload + 1);
    w.put(state, "g42");
    // A player who joins after that first check is not noticed: 700 seconds would hold two more
    // checks at 300-second intervals, but the state entry is not read again.
    w.engine.advanceSeconds(700);
    EXPECT_EQ(count(w.reads, state), atload + 1);
}

TEST_F(Guild, MemberGetsTheLastSeenTimeEvery300Seconds) {
    w.put(state, "g42");
    w.put(member, Json{{"pos", "member"}});
    ASSERT_TRUE(w.load());
    w.engine.advanceFrames(2);
    const auto atload = count(w.reads, state);
    w.engine.advanceSeconds(5.5);
    // The parts of the time are stored as text without leading zeros. The check 300 seconds later
    // turns minute 5 into 10.
    EXPECT_EQ(w.get(member + "/time").json(),
              R"({"day":"7","hour":"9","minute":"5","month":"3","year":"2026"})");
    w.engine.advanceSeconds(300);
    EXPECT_EQ(count(w.reads, state), atload + 2);
    EXPECT_EQ(w.get(member + "/time/minute").text(), "10");
}

TEST_F(Guild, FailedLookupLogsAndStops) {
    ASSERT_TRUE(w.load());
    w.engine.advanceFrames(3);   // the ad service's start-up line comes first
    w.db->injectFault(state, {DbFault::Kind::Fail});
    const auto atload = count(w.reads, state);
    testing::internal::CaptureStderr();
    // The first check falls at about 5 seconds and a second would come at about 305, so 400
    // seconds with one line and one read show that there is no retry.
    w.engine.advanceSeconds(400);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "failed\n");
    EXPECT_EQ(count(w.reads, state), atload + 1);
}

TEST_F(Guild, ShortOrPathLikeGuildKeysWriteNothing) {
    for (const char* key : {"ab", "g4/../x"}) {
        w.put(state, key);
        w.comp<power>("mainob/power").powerval = 10;
        w.watcher().sendpower();
        w.engine.advanceFrames(5);
        // rfind from position 0 matches only at the start of the path, so this rejects a write
        // anywhere below guilds/guild. A key with slashes would otherwise lead to a different
        // record.
        for (const auto& s : w.sets) EXPECT_EQ(s.rfind("guilds/guild", 0), std::string::npos) << key << " " << s;
    }
}

TEST_F(Guild, PowerNameAndPicture) {
    w.put(state, "g42");
    w.put(member, Json{{"pos", "member"}});
    struct Case {
        float power;
        int stored;
    };
    // Halves round to the even neighbour: 2.5 is stored as 2 but 3.5 as 4.
    for (const Case c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{1234.4f, 1234}}) {
        w.comp<power>("mainob/power").powerval = c.power;
        w.watcher().sendpower();
        w.engine.advanceFrames(5);
        EXPECT_EQ(w.get(member + "/power").text(), std::to_string(c.stored)) << c.power;
    }
    w.watcher().sendnewname("Ann");
    w.watcher().sendpic(12);
    w.engine.advanceFrames(5);
    EXPECT_EQ(w.get(member + "/name").text(), "Ann");
    EXPECT_EQ(w.get(member + "/prof").text(), "12");
}

// A member record that is gone (the guild disbanded, the member left) is not written back.
TEST_F(Guild, AnAbsentMemberRecordStaysAbsent) {
    w.put(state, "g42");
    ASSERT_TRUE(w.load());
    // 310 seconds cover the checks at about 5 and 305 seconds; the direct sends then try the other
    // writes.
    w.engine.advanceSeconds(310);
    w.watcher().sendpower();
    w.watcher().sendnewname("Ann");
    w.engine.advanceFrames(5);
    // The whole guild is checked, because writing even one field of the member would bring its
    // parents back into existence.
    EXPECT_FALSE(w.get("guilds/guild/g42").exists());
}

}  // namespace
}  // namespace gm
