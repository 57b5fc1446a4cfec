// The game program on a fresh phone, driven by a script as a player would.
#include <gtest/gtest.h>
#include "programrun.h"
#include "testpaths.h"
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace gm {
namespace {

namespace fs = std::filesystem;

TEST(StartScript, FreshPhoneReachesTapToStartAndPlayLoadsTheHub) {
    std::string tmpl = (fs::temp_directory_path() / "gravenmoor-start-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    std::ofstream(dir / "script.txt") << "expect \"TAP TO START\"\n"
                                         "tap \"TAP TO START\"\n"
                                         "expect \"Loading...\"\n";
    std::string o;
    const int rc = test::runProgram({{test::binDir() + "/gravenmoor", "--data", (dir / "app").string(), "--seed", "5",
                                      "--script", (dir / "script.txt").string()},
                                     {},
                                     dir / "out.txt"},
                                    o);
    EXPECT_EQ(rc, 0) << o;
    // Play is the control captioned by the loading line.
    const size_t tap = o.find("> tap \"TAP TO START\"");
    ASSERT_NE(tap, std::string::npos) << o;
    EXPECT_NE(o.find("] TAP TO START"), std::string::npos) << o;
    EXPECT_NE(o.find("] Loading...", tap), std::string::npos) << o;
    // The guest account is on the phone: its e-mail in "local", its password apart.
    std::stringstream local;
    local << std::ifstream(dir / "app" / "local").rdbuf();
    EXPECT_NE(local.str().find("@guest.gravenmoor.invalid"), std::string::npos) << local.str();
    EXPECT_TRUE(fs::exists(dir / "app" / "credentials"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gm
