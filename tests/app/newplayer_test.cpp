#include <gtest/gtest.h>
#include "programrun.h"
#include "testpaths.h"
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/testworld.h"
#include "core/herochoice.h"
#include "core/records.h"

namespace gm {
namespace {

// A fresh phone: guest sign-in, play, and the hub's first screen for a new player.
TEST(NewPlayer, GuestPlaysAndSeesTheCharacterChoice) {
    TestWorldOptions o;
    o.start = {2026, 3, 7, 9, 5, 2};
    TestWorld w(o);
    ASSERT_TRUE(w.advanceUntil([&] { return w.get<data>("server")->into[0] == 1; }));
    ASSERT_TRUE(w.advanceUntil([&] { return w.get<Button>("start/play")->usable(); }));
    w.tap("start/play");
    ASSERT_TRUE(w.advanceUntil([&] { return w.shown("mainob"); }));
    w.advanceFrames(2);
    EXPECT_FALSE(w.shown("start"));
    EXPECT_FALSE(w.shown("ban"));
    EXPECT_TRUE(w.shown("mainob/herochoice/charchoice"));
    EXPECT_EQ(w.get<herochoice>("mainob/herochoice")->tutorailstate, 0);

    // The load claimed the account and ran the first daily reset.
    const std::string uid = w.get<data>("server")->stringo[0];
    const std::string server = w.get<data>("server")->stringo[1];
    Snapshot checker, fulltime;
    w.db().child("serverXs").child(server).child("users").child(uid).get([&](const DbResult&, const Snapshot& s) {
        checker = s.child("checker");
        fulltime = s.child("fulltime");
    });
    w.advanceSeconds(1);
    EXPECT_TRUE(checker.exists());
    EXPECT_EQ(fulltime.text(), "260307");
    w.advanceSeconds(20);
    EXPECT_FALSE(w.shown("closer"));
    EXPECT_FALSE(w.shown("nowifi"));
    EXPECT_FALSE(w.shown("error"));
}

// Runs the console program on `dir`'s data folder with a script; returns its exit status.
int runscript(const std::filesystem::path& dir, const std::string& name, const std::string& script,
              std::string& out) {
    std::ofstream(dir / (name + ".txt")) << script;
    return test::runProgram({{test::binDir() + "/gravenmoor", "--data", (dir / "app").string(), "--seed", "3",
                              "--script", (dir / (name + ".txt")).string()},
                             {},
                             dir / (name + ".out")},
                            out);
}

// The same through the console program on a fresh data folder.
TEST(NewPlayer, ScriptReachesTheCharacterChoice) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "gravenmoor-newplayer-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    std::string out;
    const int rc = runscript(dir, "script",
                             "expect \"Login successful...\"\n"
                             "tap \"TAP TO START\"\n"
                             "expect \"King Arthur\"\n"
                             "expect-not \"Loading...\"\n",
                             out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("== mainob =="), std::string::npos) << out;
    fs::remove_all(dir);
}

// From the start screen through the character choice, the name, the terms and the
// tutorial into the normal hub; the next start goes straight to the normal hub. The hero the
// tutorial puts in the lineup counts in the hub's power at once, as at the next start.
TEST(NewPlayer, ScriptPlaysTheTutorialIntoTheHub) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "gravenmoor-tutorial-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    std::string out;
    EXPECT_EQ(runscript(dir, "first",
                        "expect \"Login successful...\"\n"
                        "tap \"TAP TO START\"\n"
                        "expect \"King Arthur\"\n"
                        "tap \"Leah\"\n"
                        "expect \"Increase all allies speed\"\n"
                        "tap \"Choose\"\n"
                        "tap \"Confirm\"\n"
                        "expect \"Name can't be empty\"\n"
                        "type \"Your name\" \"Ana\"\n"
                        "tap \"Confirm\"\n"
                        "tap \"Agree\"\n"
                        "expect \"Summon books\"\n"
                        "tap \"Next\"\ntap \"Next\"\ntap \"Next\"\ntap \"Finish tutorial\"\n"
                        "expect \"31\"\n"
                        "expect-not \"Finish tutorial\"\n"
                        "expect \"VIP 0\"\n"
                        "expect \"Power: 965\"\n"
                        "wait 3\n",
                        out),
              0)
        << out;
    EXPECT_EQ(runscript(dir, "again",
                        "expect \"Login successful...\"\n"
                        "tap \"TAP TO START\"\n"
                        "expect \"Ana\"\n"
                        "expect \"VIP 0\"\n"
                        "expect \"Power: 965\"\n"
                        "expect-not \"King Arthur\"\n"
                        "expect-not \"Agree\"\n"
                        "expect-not \"Finish tutorial\"\n",
                        out),
              0)
        << out;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gm
