/*
 * Runs the gravenmoor-db command-line tool as a child process on a temporary data folder and
 * checks its exit status, output and messages. The fixture builds the argument list, ties the
 * child's three standard streams to files beside the data folder, waits for it to end and hands
 * back what it wrote. Two tests also open the same folder in this process through EmbeddedDb, one
 * to hold it while the tool tries to use it, the other to make changes that a running watch must
 * print. The large table of failures rebuilds the folder before each case, so its cases do not
 * depend on their order.
 */
#include <fcntl.h>
#include "testpaths.h"
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/db_embedded.h"
#include "platform/loop.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// A code of -1 stands for a child that could not be started or did not exit by itself, so it
// cannot be mistaken for a status the tool returned.
struct ToolRun {
    int code = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string. Binary mode keeps the bytes exact, which
// the comparisons of damaged stores rely on.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so it needs a writable string and not a
        // literal.
        std::string tmpl = (std::filesystem::temp_directory_path() / "gm_tool_XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        // The store lives one level below the temporary folder. The stream files and value files
        // stay outside it, and a case can delete or replace it without touching them.
        data = dir / "data";
        fs::create_directories(data);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> command(const std::vector<std::string>& args) const {
        std::vector<std::string> argv{std::string(test::binDir()) + "/gravenmoor-db", "--data", data.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }

    // The pointers borrow the strings' memory, so argv must outlive the returned vector and stay
    // unchanged. The closing null is what ends the list for execv and posix_spawn.
    static std::vector<char*> cargs(const std::vector<std::string>& argv) {
        std::vector<char*> a;
        for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        return a;
    }

    // Replaces the streams of the calling process itself, so it belongs in a forked child, before
    // the tool is loaded.
    static void redirect(const fs::path& in, const fs::path& out, const fs::path& err) {
        const int i = open(in.c_str(), O_RDONLY);
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(i, 0);
        dup2(o, 1);
        dup2(e, 2);
    }

    static pid_t spawn(const std::vector<std::string>& argv, const fs::path& in, const fs::path& out,
                       const fs::path& err) {
        std::vector<char*> a = cargs(argv);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        // posix_spawn reports failure through its return value and leaves pid without meaning
        // then, so rc decides and -1 tells the caller that nothing was started.
        const int rc = posix_spawn(&pid, a[0], &fa, nullptr, a.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        return rc == 0 ? pid : -1;
    }

    static void exec(const std::vector<std::string>& argv) {
        std::vector<char*> a = cargs(argv);
        execv(a[0], a.data());
        // Reached only when execv fails. _exit skips the exit handlers and the stdio buffers
        // copied from the test process, which would otherwise run or be written twice; 127 matches
        // no status expected here.
        _exit(127);
    }

    // Runs the tool with `input` on standard input and, when `smallStack`, a 1 MiB stack.
    ToolRun run(const std::vector<std::string>& args, const std::string& input = "", bool smallStack = false,
                std::vector<std::string> argv = {}) const {
        const fs::path in = dir / "in", out = dir / "out", err = dir / "err";
        // The temporary stream is closed at the end of this statement, so the whole input is on
        // disk before the child opens it.
        std::ofstream(in, std::ios::binary) << input;
        // A non-empty argv replaces the whole command line, program included, and args is then
        // ignored.
        if (argv.empty()) argv = command(args);
        pid_t pid = -1;
        if (smallStack) {
            // The stack limit has to be set between fork and exec: set in the test process, it
            // would bind every later child too, and a lowered hard limit cannot be raised again
            // without privileges.
            pid = fork();
            if (pid == 0) {
                redirect(in, out, err);
                // 1 << 20 is 1,048,576 bytes, for the soft and the hard limit alike. Spread over
                // 65,000 nested levels that leaves about 16 bytes each, so a parser that recursed
                // through them all would run out of stack.
                const rlimit lim{1 << 20, 1 << 20};
                setrlimit(RLIMIT_STACK, &lim);
                exec(argv);
            }
        } else {
            // Spawned rather than forked: a copy of this large process for each of the
            // hundred runs cost more than the runs.
            pid = spawn(argv, in, out, err);
        }
        if (pid < 0) return {-1, "", "cannot start " + argv[0]};
        int status = 0;
        waitpid(pid, &status, 0);
        // The files are read after waitpid, when the child has finished writing. A child killed by
        // a signal, as by a stack overflow, gives -1 instead of an exit status.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
    }

    fs::path dir, data;
};

TEST_F(ToolTest, SetGetQueryRemove) {
    EXPECT_EQ(run({"set", "appdata", R"({"maint":0,"news-en":"Hi","10":1,"9":2,"ver":3.0})"}).code, 0);
    // Keys that are whole numbers come first and in numeric order, so 9 stands before 10, and the
    // others follow as text. 3.0 comes back as 3.
    EXPECT_EQ(run({"get", "appdata"}).out, "{\"9\":2,\"10\":1,\"maint\":0,\"news-en\":\"Hi\",\"ver\":3}\n");
    EXPECT_EQ(run({"get", "appdata/news-en"}).out, "\"Hi\"\n");
    EXPECT_EQ(run({"get", "missing"}).out, "null\n");
    // The leading slash makes no difference: the value is read back below without it.
    EXPECT_EQ(run({"set", "/race/data", R"({"month":"4","day":"12"})"}).code, 0);
    EXPECT_EQ(run({"get", "race/data/day"}).out, "\"12\"\n");

    run({"set", "board", R"({"u1":{"value":5,"name":"a"},"u2":{"value":9},"u3":{"value":5},"x":1})"});
    // Ascending by value the order is x (no such child), u1 and u3 (both 5, tied and so sorted by
    // key), then u2 (9). The last two are u3 and u2, still printed in ascending order.
    EXPECT_EQ(run({"query", "board", "--order-by-child", "value", "--limit-to-last", "2"}).out,
              "u3\t{\"value\":5}\nu2\t{\"value\":9}\n");
    EXPECT_EQ(run({"query", "board", "--order-by-child", "value", "--equal-to", "5"}).out,
              "u1\t{\"name\":\"a\",\"value\":5}\nu3\t{\"value\":5}\n");
    // Bounds are written as JSON, hence the inner quotes, and both ends are included.
    EXPECT_EQ(run({"query", "board", "--order-by-key", "--start-at", "\"u2\"", "--end-at", "\"u3\""}).out,
              "u2\t{\"value\":9}\nu3\t{\"value\":5}\n");
    EXPECT_EQ(run({"query", "appdata", "--order-by-value", "--limit-to-first", "2"}).out, "maint\t0\n10\t1\n");

    EXPECT_EQ(run({"remove", "board/u2"}).code, 0);
    EXPECT_EQ(run({"query", "board"}).out, "u1\t{\"name\":\"a\",\"value\":5}\nu3\t{\"value\":5}\nx\t1\n");
    // Storing null removes the node, so reading it gives the same null as a path that never
    // existed.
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
        // Must stop here on an empty message: size() - 1 would wrap round to npos, which is also
        // what find returns, and the one-line check below would pass on nothing.
        ASSERT_FALSE(r.err.empty()) << args[0];
        // The first line break being the last character proves there is exactly one line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    EXPECT_EQ(run({"get", "/"}).out, "{\"keep\":1}\n");

    // A running game holds the folder.
    std::string err;
    // The handle stays alive to the end of the test, and with it the hold on the folder, so
    // reading is refused just as writing is.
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
    // The answer arrives through the loop, so v stays 0 until frames have run. A result of 1 shows
    // the refused "set keep 2" left the value alone.
    loop.advanceFrames(2);
    EXPECT_EQ(v, 1);
}

// Wraps inner in the given number of open and close pieces: 2 levels of "[" and "]" round "1" give
// "[[1]]".
std::string nested(size_t levels, const std::string& open, const std::string& inner, const std::string& close) {
    std::string s;
    for (size_t i = 0; i < levels; ++i) s += open;
    s += inner;
    for (size_t i = 0; i < levels; ++i) s += close;
    return s;
}

// What the data folder holds before a case runs.
enum class Folder { Kept, Missing, AFile, Garbage, OneByte, Empty, DamagedEntry };

// Each case ends with a message and the folder as it was: the stored record, the damaged
// file or the absent folder untouched.
TEST_F(ToolTest, ExitStatusesMatchTheHelpAndNothingIsLost) {
    // 65,000 bracket pairs make 130,000 bytes, just under the 131,072 that one argument may hold,
    // so this text can go on the command line.
    const std::string deepArrays = nested(65000, "[", "", "]");
    // Six bytes a level and the 1 inside make 390,001 bytes, too long for one argument, so this
    // text goes in through a file or standard input.
    const std::string deepObjects = nested(65000, "{\"k\":", "1", "}");
    const fs::path deepFile = dir / "deep.json";
    std::ofstream(deepFile) << deepObjects;
    const std::string tool = std::string(test::binDir()) + "/gravenmoor-db";
    struct Case {
        std::string name;
        Folder folder;
        std::vector<std::string> args;
        int code;
        std::string message;
        std::string input = "";
        bool smallStack = false;
        std::vector<std::string> argv = {};   // instead of the tool on `data`
    };
    const std::vector<Case> cases = {
        {"no_such_folder", Folder::Missing, {"set", "keep", "1"}, 2, "there is no data folder"},
        {"watch_no_such_folder", Folder::Missing, {"watch", "keep"}, 2, "there is no data folder"},
        {"folder_is_a_file", Folder::AFile, {"get", "keep"}, 2, "there is no data folder"},
        {"empty_data_text", Folder::Kept, {}, 2, "--data needs a folder, not an empty text", "", false,
         {tool, "--data", "", "get", "keep"}},
        {"game_empty_data_text", Folder::Kept, {}, 2, "--data needs a folder, not an empty text", "", false,
         {std::string(test::binDir()) + "/gravenmoor", "--data", ""}},
        {"garbage_store_get", Folder::Garbage, {"get", "keep"}, 1, "is damaged: it is not a database"},
        {"garbage_store_set", Folder::Garbage, {"set", "keep", "2"}, 1, "is damaged"},
        {"one_byte_store", Folder::OneByte, {"remove", "keep"}, 1, "is damaged"},
        {"empty_store", Folder::Empty, {"set", "keep", "2"}, 1, "is damaged"},
        // The tool reads only the path it is given: the damaged entry shows where it is read.
        {"damaged_entry", Folder::DamagedEntry, {"get", "bad"}, 1, "damaged entry at \"bad\""},
        {"damaged_entry_under_the_root", Folder::DamagedEntry, {"get", "/"}, 1, "damaged entry at \"bad\""},
        // A damaged file is reported once it has stayed so for the patience (1 s unless given).
        {"watch_garbage_store", Folder::Garbage, {"watch", "keep", "--patience", "0.2"}, 1, "is damaged"},
        {"watch_damaged_entry", Folder::DamagedEntry, {"watch", "keep", "--patience", "0.2"}, 1, "damaged entry at \"bad\""},
        {"patience_only_for_watch", Folder::Kept, {"get", "keep", "--patience", "1"}, 2, "get takes no --patience"},
        {"patience_needs_seconds", Folder::Kept, {"watch", "keep", "--patience", "0"}, 2, "--patience needs seconds"},
        {"remove_root_asks_for_yes", Folder::Kept, {"remove", "/"}, 2, "add --yes"},
        {"set_root_asks_for_yes", Folder::Kept, {"set", "/", "{\"a\":1}"}, 2, "add --yes"},
        {"yes_only_where_it_applies", Folder::Kept, {"get", "keep", "--yes"}, 2, "get takes no --yes"},
        {"int_just_above_64_bits", Folder::Kept, {"set", "keep", "9223372036854775808"}, 2,
         "the whole number 9223372036854775808 is outside the 64-bit range"},
        {"int_above_unsigned_64_bits", Folder::Kept, {"set", "keep", "{\"a\":[1,18446744073709551616]}"}, 2,
         "outside the 64-bit range"},
        {"int_below_64_bits", Folder::Kept, {"set", "keep", "-9223372036854775809"}, 2, "outside the 64-bit range"},
        {"bound_above_64_bits", Folder::Kept, {"query", "keep", "--order-by-value", "--equal-to", "1" + std::string(20, '0')},
         2, "outside the 64-bit range"},
        {"deep_argument", Folder::Kept, {"set", "keep", deepArrays}, 2, "nested deeper than 31 levels", "", true},
        {"deep_file", Folder::Kept, {"set", "keep", "@" + deepFile.string()}, 2, "nested deeper", "", true},
        {"deep_standard_input", Folder::Kept, {"set", "keep", "-"}, 2, "nested deeper", deepObjects, true},
        {"deep_bound", Folder::Kept, {"query", "keep", "--start-at", deepArrays}, 2, "nested deeper", "", true},
        {"deep_for_its_path", Folder::Kept, {"set", "a/b", nested(31, "[", "1", "]")}, 2, "deeper than 30 levels"},
        {"value_file_missing", Folder::Kept, {"set", "keep", "@" + (dir / "nope.json").string()}, 2, "cannot read"},
        {"value_file_is_a_folder", Folder::Kept, {"set", "keep", "@" + dir.string()}, 2, "@FILE needs a file"},
        {"standard_input_not_json", Folder::Kept, {"set", "keep", "-"}, 2, "bad JSON in the value", "{oops"},
        {"limit_with_a_space", Folder::Kept, {"query", "keep", "--limit-to-first", " 5"}, 2, "positive whole number"},
    };
    const std::string garbage = "this is not a database, only text that got here";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes a folder, a plain file or nothing at all, whichever the case before left at this
        // path.
        fs::remove_all(data);
        switch (c.folder) {
            case Folder::Missing: break;
            case Folder::AFile: std::ofstream(data) << "x"; break;
            case Folder::Kept:
                fs::create_directories(data);
                ASSERT_EQ(run({"set", "keep", "1"}).code, 0);
                break;
            case Folder::Garbage:
            case Folder::OneByte:
            case Folder::Empty:
                fs::create_directories(data);
                // Opening the stream creates the file even when an empty text is written, which
                // gives the zero-length store.
                std::ofstream(data / "database.sqlite", std::ios::binary)
                    << (c.folder == Folder::Garbage ? garbage : c.folder == Folder::OneByte ? "S" : "");
                break;
            case Folder::DamagedEntry: {
                fs::create_directories(data);
                ASSERT_EQ(run({"set", "keep", "1"}).code, 0);
                sqlite3* db = nullptr;
                ASSERT_EQ(sqlite3_open((data / "database.sqlite").c_str(), &db), SQLITE_OK);
                // The row is put in with SQLite directly because the tool refuses text that is not
                // JSON. The store stays a valid database with one unreadable value, unlike the
                // garbage cases, where the file itself is no database.
                ASSERT_EQ(sqlite3_exec(db, "INSERT INTO leaves VALUES('bad', '{oops')", nullptr, nullptr, nullptr),
                          SQLITE_OK);
                // Closed before the bytes are recorded and the tool runs, so this connection
                // neither holds the file nor changes it afterwards.
                sqlite3_close(db);
                break;
            }
        }
        const std::string before = fs::is_regular_file(data / "database.sqlite") ? slurp(data / "database.sqlite") : "";
        const ToolRun r = run(c.args, c.input, c.smallStack, c.argv);
        EXPECT_EQ(r.code, c.code) << r.err;
        // A failure puts nothing on standard output, so a caller that reads values from there
        // never gets a message in place of one.
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The single-line rule is checked for the tool alone; the case that starts the game's own
        // program is left out.
        if (c.argv.empty() || c.argv[0] == tool) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
        switch (c.folder) {
            case Folder::Missing: EXPECT_FALSE(fs::exists(data)); break;
            case Folder::AFile: EXPECT_TRUE(fs::is_regular_file(data)); break;
            // A kept folder is still readable, so its content is compared through the tool. The
            // damaged ones below cannot be read that way and are compared byte for byte.
            case Folder::Kept: EXPECT_EQ(run({"get", "/"}).out, "{\"keep\":1}\n"); break;
            case Folder::DamagedEntry:
            case Folder::Garbage:
            case Folder::OneByte:
            case Folder::Empty: EXPECT_EQ(slurp(data / "database.sqlite"), before); break;
        }
    }
}

TEST_F(ToolTest, ValuesFromFilesAndStandardInputExactNumbersAndTheRootWithYes) {
    // Larger than one command-line argument may be (128 KiB).
    Json big = Json::object();
    // The object comes to about 209,000 bytes, well over 131,072, so it has to be passed as @FILE.
    for (int i = 0; i < 6000; ++i) big["k" + std::to_string(i)] = std::string(24, 'a' + i % 26);
    const fs::path file = dir / "big.json";
    std::ofstream(file) << big.dump();
    ASSERT_GT(fs::file_size(file), 128u * 1024);
    const ToolRun set = run({"set", "big", "@" + file.string()});
    EXPECT_EQ(set.code, 0) << set.err;
    // Compared as parsed values, because the tool prints keys in its own order.
    EXPECT_EQ(Json::parse(run({"get", "big"}).out), big);

    EXPECT_EQ(run({"set", "list", "-"}, "[1, \"two\"]\n").code, 0);
    // An array is kept as a node with its indexes as keys, and so it comes back as an object.
    EXPECT_EQ(run({"get", "list"}).out, "{\"0\":1,\"1\":\"two\"}\n");
    // These are the two ends of the signed 64-bit range. They must survive digit for digit, which
    // a detour through a double would not allow; one step beyond either end is refused in the
    // table above.
    EXPECT_EQ(run({"set", "n/max", "9223372036854775807"}).code, 0);
    EXPECT_EQ(run({"set", "n/min", "-9223372036854775808"}).code, 0);
    EXPECT_EQ(run({"get", "n"}).out, "{\"max\":9223372036854775807,\"min\":-9223372036854775808}\n");
    // The path counts towards the depth: one segment with 31 levels is accepted here, while the
    // two-segment path in the table is held to 30, so both add up to 32.
    const ToolRun deepest = run({"set", "d", nested(31, "{\"k\":", "1", "}")});
    EXPECT_EQ(deepest.code, 0) << deepest.err;

    EXPECT_EQ(run({"remove", "/", "--yes"}).code, 0);
    EXPECT_EQ(run({"get", "/"}).out, "null\n");
    // --yes is accepted in front of the command as well as after it.
    EXPECT_EQ(run({"--yes", "set", "/", "{\"a\":1}"}).code, 0);
    EXPECT_EQ(run({"get", "/"}).out, "{\"a\":1}\n");
}

TEST_F(ToolTest, UpdateWritesEveryEntryOrNone) {
    run({"set", "serverXs/s1/users/u1", R"({"gems":100,"books":{"book1":3},"keep":1})"});
    const std::string base = "serverXs/s1/users/u1";
    // Each key is a path below base. The null removes book1, books/book2 joins the same parent,
    // hero/3 is created on the way to lvl, and keep, which is not named, stays.
    EXPECT_EQ(run({"update", base, R"({"gems":40,"books/book1":null,"books/book2":1,"hero/3/lvl":2})"}).code, 0);
    EXPECT_EQ(run({"get", base}).out, R"({"books":{"book2":1},"gems":40,"hero":{"3":{"lvl":2}},"keep":1})" "\n");
    EXPECT_EQ(run({"update", "/", R"({"appdata/v":7})"}).code, 0);
    EXPECT_EQ(run({"get", "appdata/v"}).out, "7\n");

    const std::string stored = run({"get", "/"}).out;
    // Most entries begin with a valid gems value of 1 where 40 is stored, so an update that wrote
    // entries one by one before meeting the bad one would show in the comparison at the end.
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
    // Started by hand because run() waits for the child to end, and watch keeps going until it is
    // interrupted.
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        exec(argv);
    }
    // The parent has to give up its copy of the write end. While it stayed open, a child that
    // ended early would leave the next read waiting for ever instead of giving end of file.
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    char line[256];
    auto next = [&] { return fgets(line, sizeof line, in) ? std::string(line) : std::string("<eof>"); };
    // fgets blocks until a line arrives, so reading this one also proves the watch has begun.
    // Changing the value earlier could let "first" go by unseen.
    EXPECT_EQ(next(), "\"first\"\n");
    news.set("second");
    loop.advanceFrames(2);
    EXPECT_EQ(next(), "\"second\"\n");
    DbRef(client).child("other").set(1);   // elsewhere: no line
    // Written after the change to "other", so a line wrongly printed for that one would be read
    // first and fail the next check.
    news.set(Json{{"b", 2}, {"a", 1}});
    loop.advanceFrames(2);
    EXPECT_EQ(next(), "{\"a\":1,\"b\":2}\n");
    news.remove();
    loop.advanceFrames(2);
    EXPECT_EQ(next(), "null\n");
    // An interrupt is the normal way to end a watch: the tool must exit by itself with status 0
    // and not die from the signal.
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    fclose(in);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace gm
