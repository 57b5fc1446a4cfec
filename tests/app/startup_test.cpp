// A data folder whose stored account cannot sign in, or whose database file is gone, says
// so at start and offers a way on: the sign-in fields with the account's e-mail, or, for a
// missing database, starting over only when the player chooses it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "scriptedgame.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

class Startup : public test::ScriptedGame {};

TEST_F(Startup, AnAccountThatCannotSignInOrADatabaseThatIsGoneShowsAWayOn) {
    newPlayer();
    const fs::path played = dir / "played";
    fs::rename(dir / "app", played);
    std::stringstream password;
    password << std::ifstream(played / "credentials" / "account-password.secret").rdbuf();
    ASSERT_FALSE(password.str().empty());
    const std::string refused = "expect \"was refused. Enter the account's password below\"\n";
    const struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        std::string script;
        bool databaseAfter;   // the database file is there after the run
    } cases[] = {
        {"a wrong stored password",
         [](const fs::path& d) { std::ofstream(d / "credentials" / "account-password.secret") << "wrong"; },
         refused + "type \"Password\" \"" + password.str() + "\"\ntap \"Sign in\"\nexpect \"Login successful...\"\n"
                   "tap \"TAP TO START\"\nexpect \"Ana\"\n",
         true},
        {"an emptied sign-in file", [](const fs::path& d) { std::ofstream(d / "accounts.sqlite", std::ios::trunc); },
         refused + "type \"Password\" \"x\"\ntap \"Sign in\"\nexpect \"Error email or password is invalid\"\n", true},
        {"a removed sign-in file", [](const fs::path& d) { fs::remove(d / "accounts.sqlite"); },
         refused + "type \"Password\" \"x\"\ntap \"Sign in\"\nexpect \"Error email or password is invalid\"\n", true},
        {"a removed database, started over", [](const fs::path& d) { fs::remove(d / "database.sqlite"); },
         "expect \"database.sqlite is missing\"\nexpect-not \"Login successful...\"\ntap \"Start over\"\n"
         "expect \"Login successful...\"\ntap \"TAP TO START\"\nexpect \"King Arthur\"\n",
         true},
        {"a removed database, left as it is", [](const fs::path& d) { fs::remove(d / "database.sqlite"); },
         "expect \"database.sqlite is missing\"\ntap \"Quit\"\nwait 1\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "app");
        fs::copy(played, dir / "app", fs::copy_options::recursive);
        c.damage(dir / "app");
        std::string out;
        EXPECT_EQ(script("again", c.script, out), 0) << out;
        EXPECT_EQ(fs::exists(dir / "app" / "database.sqlite"), c.databaseAfter);
    }
}

// A player who chose Turkish is asked in Turkish, and the choice is still the player's.
TEST_F(Startup, TheMissingDatabaseIsToldInThePlayersLanguage) {
    newPlayer();
    std::string out;
    ASSERT_EQ(script("turkish", backInPastOffer() + "tap \"Settings\"\ntap \"Türkçe\"\nwait 1\nquit\n", out), 0) << out;
    fs::remove(dir / "app" / "database.sqlite");
    EXPECT_EQ(script("again",
                     "expect \"veritabanı dosyası\"\nexpect \"database.sqlite eksik\"\nexpect \"Baştan başla\"\n"
                     "expect-not \"is missing\"\nexpect-not \"Start over\"\ntap \"Çık\"\nwait 1\n",
                     out),
              0)
        << out;
    EXPECT_FALSE(fs::exists(dir / "app" / "database.sqlite"));
}

}  // namespace
}  // namespace gm
