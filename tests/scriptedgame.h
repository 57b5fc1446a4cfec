#pragma once
// The game and its operator tool run as programs on a fresh data folder, the way a new
// player and an operator start them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testpaths.h"

namespace gm::test {

class ScriptedGame : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "gravenmoor-play-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the script `text` in the terminal with seed 3; returns the exit status.
    int script(const std::string& name, const std::string& text, std::string& out) {
        std::ofstream(dir / (name + ".txt")) << text;
        return run(binDir() + "/gravenmoor --data " + (dir / "app").string() + " --seed 3 --terminal --script " +
                       (dir / (name + ".txt")).string(),
                   dir / (name + ".out"), out);
    }
    int tool(const std::string& args, std::string& out) {
        return run(binDir() + "/gravenmoor-db --data " + (dir / "app").string() + " " + args, dir / "tool.out", out);
    }

    std::filesystem::path dir;

private:
    static int run(const std::string& cmd, const std::filesystem::path& outfile, std::string& out) {
        const int rc = std::system((cmd + " >" + outfile.string() + " 2>&1").c_str());
        std::stringstream text;
        text << std::ifstream(outfile).rdbuf();
        out = text.str();
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
};

}  // namespace gm::test
