/*
 * Covers the schedule of local notifications: registering a channel, scheduling by id, keeping the
 * list on disk through Device and showing what has come due. Channels and pending notes are saved
 * in the data directory, so a later Notifications or Engine on the same directory reads them back.
 * In an Engine, its game clock decides when a note leaves pending, and onshow then receives it as
 * one line of text.
 */
#include "platform/notifications.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/device.h"
#include "platform/engine.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// Gives each test a data directory of its own, removed afterwards, so a saved schedule cannot
// carry over into another test.
class NotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "gm-notify-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, so dir can be taken from
        // tmpl only after this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    const NotificationChannel idle{"idle", "Default Channel", "Idle rewards alert", 3};
    static LocalNotification note(int id, UtcTime fire, std::string title = "Idle rewards") {
        return {id, "idle", std::move(title), "Come back", fire};
    }
};

TEST_F(NotificationsTest, ScheduleReplacesByIdAndCancelAllEmpties) {
    Device d(dir, "1.0");
    Notifications n(d);
    n.registerChannel(idle);
    n.schedule(note(1234, {2026, 1, 2, 12, 0, 0}));
    // The same id replaces the earlier note, title and time included, so two are pending after the
    // next line, not three.
    n.schedule(note(1234, {2026, 1, 3, 12, 0, 0}, "Later"));
    n.schedule(note(7, {2026, 1, 2, 12, 0, 0}));
    ASSERT_EQ(n.pending().size(), 2u);
    EXPECT_EQ(n.pending()[0].id, 1234);
    EXPECT_EQ(n.pending()[0].title, "Later");
    EXPECT_EQ(n.pending()[1].id, 7);
    n.cancelAll();
    EXPECT_TRUE(n.pending().empty());
    // Nothing is scheduled on a channel the app never registered.
    n.schedule({1, "other", "t", "x", {2026, 1, 2, 0, 0, 0}});
    EXPECT_TRUE(n.pending().empty());
}

TEST_F(NotificationsTest, TheScheduleOutlivesTheGameAndADamagedFileReadsEmpty) {
    {
        // Both objects are gone before the directory is opened again, so what comes back was read
        // from disk.
        Device d(dir, "1.0");
        Notifications n(d);
        n.registerChannel(idle);
        n.schedule(note(1234, {2026, 1, 2, 12, 30, 5}));
    }
    Device d(dir, "1.0");
    Notifications again(d);
    ASSERT_EQ(again.channels().size(), 1u);
    EXPECT_EQ(again.channels()[0], idle);
    ASSERT_EQ(again.pending().size(), 1u);
    EXPECT_EQ(again.pending()[0].id, 1234);
    EXPECT_EQ(toEpoch(again.pending()[0].fire), toEpoch({2026, 1, 2, 12, 30, 5}));

    // In turn an empty file, a cut-off object, an array in place of an object, and a pending list
    // with entries of the wrong type.
    for (const char* bad : {"", "{", "[1,2]", "{\"pending\": [{\"id\": \"x\"}, 3]}"}) {
        d.writeFile(Notifications::kFile, bad);
        Notifications n(d);
        EXPECT_TRUE(n.pending().empty()) << bad;
    }
}

TEST_F(NotificationsTest, ADueNotificationIsShownOnceAsALine) {
    EngineOptions o;
    o.dataDir = dir;
    o.start = {2026, 1, 1, 12, 0, 0};
    Engine e(o);
    std::vector<std::string> lines;
    e.notifications().onshow = [&](const std::string& l) { lines.push_back(l); };
    e.notifications().registerChannel(idle);
    // Due 10 s after the start: not shown at 9 s, shown by 11 s.
    e.notifications().schedule(note(1234, {2026, 1, 1, 12, 0, 10}));
    e.advanceSeconds(9);
    EXPECT_TRUE(lines.empty());
    e.advanceSeconds(2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[notification] Idle rewards: Come back");
    EXPECT_TRUE(e.notifications().pending().empty());
    e.advanceSeconds(20);
    EXPECT_EQ(lines.size(), 1u);
    // A notification that came due while the game was closed shows at the next start.
    e.notifications().schedule(note(5, {2026, 1, 1, 12, 1, 0}));
    // The first engine has only reached about 12:00:31, so the note for 12:01 is still pending on
    // disk when the second one starts at 13:00.
    o.start = {2026, 1, 1, 13, 0, 0};
    Engine later(o);
    // Loading shows nothing by itself; the overdue note waits for the first frame.
    EXPECT_EQ(later.notifications().pending().size(), 1u);
    later.advanceFrames(1);
    EXPECT_EQ(later.notifications().shown().size(), 1u);
    EXPECT_TRUE(later.notifications().pending().empty());
}

}  // namespace
}  // namespace gm
