// Two game programs on one server: a global chat line typed in one shows in the other.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "programrun.h"
#include "serverproc.h"
#include "testpaths.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// A file that is missing or empty gives an empty string, not an error, so callers notice it by a
// failed parse or a failed search.
std::string slurp(const fs::path& f) {
    std::stringstream s;
    s << std::ifstream(f).rdbuf();
    return s.str();
}

// One player: the data folder is `dir`/`name`, and each step leaves its script and its output
// beside it as name-step.txt and name-step.out. Playing the same step name again would overwrite
// the earlier script.
struct Game {
    fs::path dir;
    std::string name, url;
    uint64_t seed;
    // Runs a script on this player's data folder against the server.
    int play(const std::string& step, const std::string& script) const {
        // The unnamed stream closes at the end of this statement, so the whole script is on disk
        // before the game opens it.
        std::ofstream(dir / (name + "-" + step + ".txt")) << script;
        return test::runProgram({{test::binDir() + "/gravenmoor", "--data", (dir / name).string(), "--seed",
                                  std::to_string(seed), "--server", url, "--script",
                                  (dir / (name + "-" + step + ".txt")).string()},
                                 {},
                                 dir / (name + "-" + step + ".out")});
    }
    std::string out(const std::string& step) const { return slurp(dir / (name + "-" + step + ".out")); }
};

TEST(TwoGames, AGlobalChatLineTypedInOneGameShowsOnTheOthersScreen) {
    // mkdtemp replaces the X's inside `tmpl` itself, so `dir` may be taken from it only
    // afterwards.
    std::string tmpl = (fs::temp_directory_path() / "gravenmoor-two-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    test::ServerProcess server;
    // The server picks its own port, so url() is right only after this call, and the two games are
    // made after it. Its log goes to srv.log next to the data folder.
    ASSERT_TRUE(server.start(dir / "srv"));
    const Game ann{dir, "ann", server.url(), 3}, bob{dir, "bob", server.url(), 4};
    auto tutorial = [](const std::string& name) {
        return "expect \"Login successful...\"\ntap \"TAP TO START\"\nexpect \"King Arthur\"\ntap \"Leah\"\n"
               "tap \"Choose\"\ntype \"Your name\" \"" + name + "\"\ntap \"Confirm\"\n"
               "tap \"Agree\"\nexpect \"Summon books\"\ntap \"Next\"\ntap \"Next\"\ntap \"Next\"\ntap \"Finish tutorial\"\nexpect \"VIP 0\"\n";
    };
    // The two players start at once, as two phones would. A script on a server ends once
    // its writes are answered: nothing waits for them by the clock.
    int bobFirst = -1;
    std::thread bobStarts([&] { bobFirst = bob.play("first", tutorial("Bob")); });
    const int annFirst = ann.play("first", tutorial("Ann"));
    // Joined before any ASSERT: a failed one returns from the test, and destroying a thread not
    // yet joined ends the whole program. The join also makes bobFirst readable here.
    bobStarts.join();
    ASSERT_EQ(annFirst, 0) << ann.out("first");
    ASSERT_EQ(bobFirst, 0) << bob.out("first");

    // Chat opens at level 10: the operator raises both accounts.
    // The operator tool with `args`, its answer in `out` and its messages in tool.err.
    const auto tool = [&](const std::vector<std::string>& args, const fs::path& out) {
        std::vector<std::string> argv{test::binDir() + "/gravenmoor-db", "--server", server.url(), "--operator-key",
                                      (dir / "srv" / "operator.key").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::runProgram({argv, {}, out, dir / "tool.err"});
    };
    ASSERT_EQ(tool({"get", "serverXs/server1/users"}, dir / "users.json"), 0) << slurp(dir / "tool.err");
    // Parsing without exceptions turns bad text into a discarded value, which is_object() then
    // rejects.
    const auto users = nlohmann::json::parse(slurp(dir / "users.json"), nullptr, false);
    ASSERT_TRUE(users.is_object() && users.size() == 2) << slurp(dir / "users.json");
    // Each key of the users object is a player's id, which names that player's branch under
    // playerdata. Both first games have ended by now.
    for (auto it = users.begin(); it != users.end(); ++it)
        ASSERT_EQ(tool({"set", "serverXs/server1/playerdata/" + it.key() + "/forshow/level", "40"}, dir / "set.out"), 0)
            << slurp(dir / "tool.err");

    int bobStatus = -1;
    // Bob must be running while Ann types, so his script has a thread of its own and ends at her
    // line.
    std::thread watching([&] {
        bobStatus = bob.play("chat", "expect \"Login successful...\"\ntap \"TAP TO START\"\nexpect \"VIP 0\"\n"
                                     "expect \"Ann: hello Bob\"\n");
    });
    const int annStatus = ann.play("chat", "expect \"Login successful...\"\ntap \"TAP TO START\"\nexpect \"VIP 0\"\n"
                                           "expect \"New update packs are on offer\"\ntap \"Close\"\n"
                                           "tap \"Chat\"\ntype \"Message\" \"hello Bob\"\ntap \"Send\"\n");
    watching.join();
    EXPECT_EQ(annStatus, 0) << ann.out("chat");
    EXPECT_EQ(bobStatus, 0) << bob.out("chat");
    // The script expected only the start of the line; this also checks the server's name after it.
    EXPECT_NE(bob.out("chat").find("Ann: hello Bob <Server 1>"), std::string::npos) << bob.out("chat");
    // stop() waits for the process, so the log read next is complete. Death by the signal itself
    // would give -15, not 0.
    EXPECT_EQ(server.stop(SIGTERM), 0) << "a clean stop on SIGTERM";
    EXPECT_EQ(slurp(dir / "srv.log").find("refused"), std::string::npos) << "the game asks for nothing the rules refuse:\n"
                                                                           << slurp(dir / "srv.log");
    // A failed ASSERT returns earlier and leaves the folder on disk; a failed EXPECT does not.
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gm
