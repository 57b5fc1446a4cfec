#include <fcntl.h>
#include "testpaths.h"
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/db_embedded.h"
#include "platform/loop.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int code = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/gm_tool_XXXXXX";
        dir = mkdtemp(tmpl);
        data = dir / "data";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> command(const std::vector<std::string>& args) const {
        std::vector<std::string> argv{std::string(test::binDir()) + "/gravenmoor-db", "--data", data.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }

    static void exec(const std::vector<std::string>& argv) {
        std::vector<char*> a;
        for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        execv(a[0], a.data());
        _exit(127);
    }

    ToolRun run(const std::vector<std::string>& args) const {
        const fs::path out = dir / "out", err = dir / "err";
        const auto argv = command(args);
        const pid_t pid = fork();
        if (pid == 0) {
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(o, 1);
            dup2(e, 2);
            exec(argv);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
    }

    fs::path dir, data;
};

TEST_F(ToolTest, SetGetQueryRemove) {
    EXPECT_EQ(run({"set", "appdata", R"({"maint":0,"news-en":"Hi","10":1,"9":2,"ver":3.0})"}).code, 0);
    EXPECT_EQ(run({"get", "appdata"}).out, "{\"9\":2,\"10\":1,\"maint\":0,\"news-en\":\"Hi\",\"ver\":3}\n");
    EXPECT_EQ(run({"get", "appdata/news-en"}).out, "\"Hi\"\n");
    EXPECT_EQ(run({"get", "missing"}).out, "null\n");
    EXPECT_EQ(run({"set", "/race/data", R"({"month":"4","day":"12"})"}).code, 0);
    EXPECT_EQ(run({"get", "race/data/day"}).out, "\"12\"\n");

    run({"set", "board", R"({"u1":{"value":5,"name":"a"},"u2":{"value":9},"u3":{"value":5},"x":1})"});
    EXPECT_EQ(run({"query", "board", "--order-by-child", "value", "--limit-to-last", "2"}).out,
              "u3\t{\"value\":5}\nu2\t{\"value\":9}\n");
    EXPECT_EQ(run({"query", "board", "--order-by-child", "value", "--equal-to", "5"}).out,
              "u1\t{\"name\":\"a\",\"value\":5}\nu3\t{\"value\":5}\n");
    EXPECT_EQ(run({"query", "board", "--order-by-key", "--start-at", "\"u2\"", "--end-at", "\"u3\""}).out,
              "u2\t{\"value\":9}\nu3\t{\"value\":5}\n");
    EXPECT_EQ(run({"query", "appdata", "--order-by-value", "--limit-to-first", "2"}).out, "maint\t0\n10\t1\n");

    EXPECT_EQ(run({"remove", "board/u2"}).code, 0);
    EXPECT_EQ(run({"query", "board"}).out, "u1\t{\"name\":\"a\",\"value\":5}\nu3\t{\"value\":5}\nx\t1\n");
    EXPECT_EQ(run({"set", "board", "null"}).code, 0);
    EXPECT_EQ(run({"get", "board"}).out, "null\n");
    EXPECT_NE(run({"--help"}).out.find("--order-by-child NAME"), std::string::npos);
}

TEST_F(ToolTest, BadInputAndFolderInUseExitTwoAndWriteNothing) {
    run({"set", "keep", "1"});
    const std::vector<std::vector<std::string>> bad = {
        {"set", "a.b", "1"},         {"set", "a//b", "1"},       {"get", "bad$"},
        {"set", "keep", "{oops"},    {"set", "keep", "[1,"},     {"set", "keep", R"({"a.b":1})"},
        {"query", "x", "--limit-to-last", "0"}, {"query", "x", "--start-at", "nope"},
        {"remove", "k#"},            {"frobnicate"},             {"set", "keep"},
    };
    for (const auto& args : bad) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.code, 2) << args[0];
        EXPECT_TRUE(r.out.empty()) << args[0];
        ASSERT_FALSE(r.err.empty()) << args[0];
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    EXPECT_EQ(run({"get", "/"}).out, "{\"keep\":1}\n");

    // A running game holds the folder.
    std::string err;
    auto game = EmbeddedDb::open(data, &err);
    ASSERT_TRUE(game) << err;
    for (const auto& args : std::vector<std::vector<std::string>>{{"set", "keep", "2"}, {"get", "keep"}}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("in use"), std::string::npos) << r.err;
    }
    Loop loop;
    auto client = game->connect(loop);
    int v = 0;
    DbRef(client).child("keep").get([&](const DbResult&, const Snapshot& s) { v = static_cast<int>(s.toInt()); });
    loop.advanceFrames(2);
    EXPECT_EQ(v, 1);
}

TEST_F(ToolTest, UpdateWritesEveryEntryOrNone) {
    run({"set", "serverXs/s1/users/u1", R"({"gems":100,"books":{"book1":3},"keep":1})"});
    const std::string base = "serverXs/s1/users/u1";
    EXPECT_EQ(run({"update", base, R"({"gems":40,"books/book1":null,"books/book2":1,"hero/3/lvl":2})"}).code, 0);
    EXPECT_EQ(run({"get", base}).out, R"({"books":{"book2":1},"gems":40,"hero":{"3":{"lvl":2}},"keep":1})" "\n");
    EXPECT_EQ(run({"update", "/", R"({"appdata/v":7})"}).code, 0);
    EXPECT_EQ(run({"get", "appdata/v"}).out, "7\n");

    const std::string stored = run({"get", "/"}).out;
    const std::vector<std::string> bad = {
        R"({"gems":1,"books":2,"books/book2":3})",   // overlapping entries
        R"({"gems":1,"a.b":2})",                     // bad segment
        R"({"gems":1,"a//b":2})",                    // empty segment
        R"({"gems":1,"":2})",                        // empty path
        R"({"gems":1,"x":{"a$":1}})",                // bad key inside a value
        R"([1,2])",                                  // not an object
        R"({"gems":)",                               // not JSON
    };
    for (const auto& entries : bad) {
        const ToolRun r = run({"update", base, entries});
        EXPECT_EQ(r.code, 2) << entries;
        EXPECT_TRUE(r.out.empty()) << entries;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    EXPECT_EQ(run({"update", "bad$", R"({"a":1})"}).code, 2);
    EXPECT_EQ(run({"update", base}).code, 2);
    EXPECT_EQ(run({"get", "/"}).out, stored) << "a refused update writes nothing";
    EXPECT_NE(run({"--help"}).out.find("update PATH OBJECT"), std::string::npos);
}

// watch only reads, so it can follow a running game's changes.
TEST_F(ToolTest, WatchPrintsTheNodeThenEachChange) {
    std::string err;
    auto game = EmbeddedDb::open(data, &err);
    ASSERT_TRUE(game) << err;
    Loop loop;
    auto client = game->connect(loop);
    DbRef news = DbRef(client).child("news");
    news.set("first");
    loop.advanceFrames(2);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const auto argv = command({"watch", "news"});
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        exec(argv);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    char line[256];
    auto next = [&] { return fgets(line, sizeof line, in) ? std::string(line) : std::string("<eof>"); };
    EXPECT_EQ(next(), "\"first\"\n");
    news.set("second");
    loop.advanceFrames(2);
    EXPECT_EQ(next(), "\"second\"\n");
    DbRef(client).child("other").set(1);   // elsewhere: no line
    news.set(Json{{"b", 2}, {"a", 1}});
    loop.advanceFrames(2);
    EXPECT_EQ(next(), "{\"a\":1,\"b\":2}\n");
    news.remove();
    loop.advanceFrames(2);
    EXPECT_EQ(next(), "null\n");
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    fclose(in);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace gm
