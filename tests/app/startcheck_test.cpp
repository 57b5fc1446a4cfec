/*
 * Checks when a data folder is turned away because its database file holds no database. A
 * table-driven test fills the folder with a mix of database bytes, local file and stored password
 * and asks `damageddatabase` directly, and a second test does the same with a database that
 * `EmbeddedDb` made. The last test runs the game as a separate process on such a folder and judges
 * its exit status, its output and the files it leaves. Each test works in its own temporary
 * folder, made in SetUp and removed in TearDown.
 */
#include "app/startcheck.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/records.h"
#include "platform/db_embedded.h"
#include "platform/device.h"
#include "programrun.h"
#include "testpaths.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

class DataFolder : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "gravenmoor-folder-XXXXXX").string();
        // mkdtemp overwrites the X's in the buffer it is given, so the name must be a writable
        // string and `dir` can be taken from it only afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the next step; an empty text still leaves a file of zero bytes.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }
    std::string read(const std::string& name) {
        std::stringstream s;
        s << std::ifstream(dir / name, std::ios::binary).rdbuf();
        return s.str();
    }
};

TEST_F(DataFolder, ADatabaseFileThatHoldsNoDatabaseIsRefusedWhileAnAccountIsKept) {
    struct Case {
        const char* name;
        const char* database;    // null: no file
        const char* local;       // null: no file
        bool password;           // the credential storage holds one
        bool refused;
    };
    // For the database, nullptr means no file and "" a file of zero bytes. The empty file is
    // refused once local names an account or a password is kept, and accepted when neither does;
    // bytes that are no database are refused even with nothing kept.
    const Case cases[] = {
        {"new folder", nullptr, nullptr, false, false},
        {"new folder with an account", nullptr, R"({"stringo":["me@mail.test",""]})", true, false},
        {"empty file, local names an account", "", R"({"stringo":["me@mail.test",""]})", false, true},
        {"empty file, only the password is kept", "", nullptr, true, true},
        {"one byte, local names an account", "x", R"({"stringo":["me@mail.test",""]})", true, true},
        {"cut short", "SQLite for", R"({"stringo":["me@mail.test",""]})", true, true},
        {"empty file, nothing kept", "", nullptr, false, false},
        {"empty file, local without an account", "", R"({"stringo":["",""]})", false, false},
        {"something else, nothing kept", "not a database at all", nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (c.database) write("database.sqlite", c.database);
        if (c.local) write(data1::kFile, c.local);
        if (c.password) CredentialStore(dir / "credentials").put(data1::kPasswordKey, "secret-1");
        const auto problem = damageddatabase(dir);
        EXPECT_EQ(problem.has_value(), c.refused) << problem.value_or("");
        if (problem) {
            EXPECT_NE(problem->find((dir / "database.sqlite").string()), std::string::npos) << *problem;
        }
    }
}

TEST_F(DataFolder, ARealDatabaseOpensAgain) {
    write(data1::kFile, R"({"stringo":["me@mail.test",""]})");
    std::string error;
    {
        // The inner block lets go of the database before the folder is checked, as when a game has
        // ended.
        auto db = EmbeddedDb::open(dir, &error);
        ASSERT_TRUE(db) << error;
    }
    EXPECT_EQ(damageddatabase(dir), std::nullopt);
}

// The game refuses such a folder with status 1, names the file and leaves it as it was.
TEST_F(DataFolder, TheGameRefusesAnEmptyDatabaseOfAKeptAccount) {
    fs::create_directories(dir / "app");
    // Opening the stream without writing is enough to create the file with zero bytes.
    std::ofstream(dir / "app" / "database.sqlite");
    std::ofstream(dir / "app" / data1::kFile) << R"({"into":[0,0,0,0,1,0,0,0],"stringo":["me@mail.test",""]})";
    std::ofstream(dir / "script.txt") << "screen\n";
    std::string out;
    const int rc = test::runProgram(
        {{test::binDir() + "/gravenmoor", "--data", (dir / "app").string(), "--script", (dir / "script.txt").string()},
         {},
         dir / "out.txt"},
        out);
    EXPECT_EQ(rc, 1) << out;
    EXPECT_NE(out.find((dir / "app" / "database.sqlite").string() + " is empty"), std::string::npos) << out;
    EXPECT_EQ(fs::file_size(dir / "app" / "database.sqlite"), 0u);
    EXPECT_NE(read("app/local").find("me@mail.test"), std::string::npos);
}

}  // namespace
}  // namespace gm
