#pragma once
// The game and its operator tool run as programs on a fresh data folder, the way a new
// player and an operator start them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "programrun.h"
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
        return game(name, text, "--terminal", {}, out);
    }
    // The same in the game window, drawn off the screen.
    int windowScript(const std::string& name, const std::string& text, std::string& out) {
        return game(name, text, "--window", {"SDL_VIDEODRIVER=offscreen"}, out);
    }
    // The operator tool with `args`, each passed as it is.
    int tool(const std::vector<std::string>& args, std::string& out) {
        std::vector<std::string> argv{binDir() + "/gravenmoor-db", "--data", (dir / "app").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return runProgram({argv, {}, dir / "tool.out"}, out);
    }
    // The stored value at `path` below the game's server (all of it for an empty path), as
    // the operator reads it.
    nlohmann::json stored(const std::string& path = "") {
        std::string out;
        EXPECT_EQ(tool({"get", path.empty() ? std::string("serverXs/server1") : "serverXs/server1/" + path}, out), 0)
            << out;
        return nlohmann::json::parse(out, nullptr, false);
    }
    // The value at `path` ("a/b") inside `stored`, null when it is not there, as the tool
    // reads a missing path.
    static nlohmann::json within(const nlohmann::json& stored, const std::string& path) {
        const nlohmann::json* at = &stored;
        for (size_t from = 0; at && from <= path.size();) {
            const size_t to = std::min(path.find('/', from), path.size());
            const std::string key = path.substr(from, to - from);
            at = at->is_object() && at->contains(key) ? &(*at)[key] : nullptr;
            from = to + 1;
        }
        return at ? *at : nlohmann::json();
    }

    // A new player past the first screens and the tutorial guide, with `hero` (or the first
    // offered) chosen; returns the player's uid, empty on a failure already reported. The
    // first such player of a process is played through; later ones start from a copy of
    // its data folder, which holds the same player.
    std::string newPlayer(const std::string& hero = "") {
        Made& made = madeFor(hero);
        std::error_code ec;
        if (!made.uid.empty() && std::filesystem::exists(made.folder, ec)) {
            std::filesystem::copy(made.folder, dir / "app", std::filesystem::copy_options::recursive, ec);
            EXPECT_FALSE(ec) << ec.message();
            return made.uid;
        }
        std::string out;
        const std::string pick = hero.empty() ? "" : "tap \"" + hero + "\"\n";
        EXPECT_EQ(script("first",
                         "expect \"Login successful...\"\n"
                         "tap \"TAP TO START\"\n"
                         "expect \"King Arthur\"\n" +
                             pick +
                             "tap \"Choose\"\n"
                             "type \"Your name\" \"Ana\"\n"
                             "tap \"Confirm\"\n"
                             "tap \"Agree\"\n"
                             "tap \"Next\"\ntap \"Next\"\ntap \"Next\"\ntap \"Finish tutorial\"\n"
                             "wait 3\n"
                             "quit\n",
                         out),
                  0)
            << out;
        EXPECT_EQ(tool({"query", "serverXs/server1/users"}, out), 0) << out;
        const std::string uid = out.substr(0, out.find('\t'));
        EXPECT_FALSE(uid.empty()) << out;
        if (!uid.empty() && !::testing::Test::HasFailure()) {
            std::filesystem::remove_all(made.folder, ec);
            std::filesystem::copy(dir / "app", made.folder, std::filesystem::copy_options::recursive, ec);
            if (!ec) made.uid = uid;
        }
        return uid;
    }

    // The first lines of a script for a player coming back: the start screen, then the hub.
    static std::string backIn() { return "expect \"Login successful...\"\ntap \"TAP TO START\"\n"; }
    // The same past the pop-up that offers a returning player the update packs.
    static std::string backInPastOffer() { return backIn() + "expect \"New update packs are on offer\"\ntap \"Close\"\n"; }

    std::filesystem::path dir;

private:
    // A played-through new player's data folder, kept for the process's later cases.
    struct Made {
        std::filesystem::path folder;
        std::string uid;
        ~Made() {
            std::error_code ec;
            if (!folder.empty()) std::filesystem::remove_all(folder.parent_path(), ec);
        }
    };
    static Made& madeFor(const std::string& hero) {
        static std::map<std::string, Made> made;
        Made& m = made[hero];
        if (m.folder.empty()) {
            std::string tmpl = (std::filesystem::temp_directory_path() / "gravenmoor-made-XXXXXX").string();
            if (mkdtemp(tmpl.data())) m.folder = std::filesystem::path(tmpl) / "app";
        }
        return m;
    }

    int game(const std::string& name, const std::string& text, const char* where, std::vector<std::string> env,
             std::string& out) {
        std::ofstream(dir / (name + ".txt")) << text;
        return runProgram({{binDir() + "/gravenmoor", "--data", (dir / "app").string(), "--seed", "3", where, "--script",
                            (dir / (name + ".txt")).string()},
                           std::move(env),
                           dir / (name + ".out")},
                          out);
    }
};

}  // namespace gm::test
