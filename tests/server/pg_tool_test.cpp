// The operator tool on a world kept in PostgreSQL, beside its running server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pgcluster.h"
#include "programrun.h"
#include "serverproc.h"
#include "testpaths.h"
#include "wsclient.h"

namespace gm {
namespace {

struct ToolRun {
    int status;
    std::string out;
};

// Runs the tool with `args`; its exit status and output.
ToolRun tool(std::vector<std::string> args) {
    args.insert(args.begin(), test::binDir() + "/gravenmoor-db");
    ToolRun r{-1, {}};
    r.status = test::runProgram({std::move(args)}, r.out);
    return r;
}

TEST(PgToolTest, ChangesReachTheRunningServersAndReadsSeeTheirs) {
    GM_PG_DATABASE(url);
    std::string tmpl = (std::filesystem::temp_directory_path() / "gm-pgtool-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    const std::filesystem::path dir = tmpl;
    test::ServerProcess server;
    ASSERT_TRUE(server.start(dir / "s", 0, {"--store", url}));
    test::WsClient ws(server.port());
    ws.hello();
    std::string key;
    std::getline(std::ifstream(dir / "s" / "operator.key"), key);
    ASSERT_EQ(ws.ask({{"id", 1}, {"op", "operator"}, {"key", key}})["ok"], true);
    ASSERT_EQ(ws.ask({{"id", 2}, {"op", "listen"}, {"listener", 1}, {"path", "appdata/state"}})["ok"], true);
    ASSERT_EQ(ws.read()->value("event", 0), 1) << "the first event";

    // The tool on the store, with `args`.
    const auto onStore = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--store", url});
        return tool(std::move(args));
    };
    EXPECT_EQ(onStore({"set", "appdata/state", "3"}).status, 0);
    auto ev = ws.read();
    ASSERT_TRUE(ev);
    EXPECT_EQ((*ev)["value"], 3) << "the server's listener hears the tool's write";

    ASSERT_EQ(ws.ask({{"id", 3}, {"op", "set"}, {"path", "board/a"}, {"value", {{"value", 5}}}})["ok"], true);
    EXPECT_EQ(onStore({"update", "board", "{\"b/value\": 9, \"c/value\": 1}"}).status, 0);
    const ToolRun q = onStore({"query", "board", "--order-by-child", "value", "--limit-to-last", "2"});
    EXPECT_EQ(q.status, 0) << q.out;
    EXPECT_EQ(q.out, "a\t{\"value\":5}\nb\t{\"value\":9}\n");
    EXPECT_EQ(onStore({"get", "board/a"}).out, "{\"value\":5}\n");
    EXPECT_EQ(onStore({"remove", "board"}).status, 0);
    EXPECT_EQ(onStore({"get", "board"}).out, "null\n");
    EXPECT_EQ(onStore({"remove", "/"}).status, 2) << "the root needs --yes";

    EXPECT_EQ(tool({"--store", "mysql://x", "get", "a"}).status, 2);
    EXPECT_EQ(tool({"--data", dir.string(), "--store", url, "get", "a"}).status, 2);
    // A store that cannot be reached: status 1, and the password stays out of the message.
    for (const char* bad : {"postgresql://gm:hunter22@127.0.0.1:1/none", "postgresql://gm:hunter22@[::1/none",
                            "postgresql://gm:hunter22@127.0.0.1/none?sslmode=x", "postgres://gm:hun%zzter22@h/none"}) {
        const ToolRun r = tool({"--store", bad, "get", "a"});
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_EQ(r.out.find("hunter22"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("zzter22"), std::string::npos) << r.out;
    }
    ws.close();
    EXPECT_EQ(server.stop(), 0) << "a clean stop";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace gm
