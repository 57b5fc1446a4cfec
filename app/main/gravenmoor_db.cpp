// Operator tool for the database of a data folder: read, write, query and watch nodes of a
// game that is not running.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/db_embedded.h"
#include "platform/db_local.h"
#include "platform/db_remote.h"
#include "platform/db_store.h"
#include "platform/db_tree.h"
#include "platform/db_values.h"
#include "platform/json_text.h"
#include "platform/loop.h"
#include "server/pg_conn.h"
#include "server/pg_world.h"

namespace {

namespace fs = std::filesystem;
using gm::Json;

// Runs one command per process against a game database and reports the outcome as an exit status.
// main fills a Tool from the options, settles which store is meant and calls the matching entry of
// kCommands. A command checks its arguments, then opens a Session, which picks the store, and
// waits on the loop until the request's callback sets a done flag. watch on a folder differs: it
// polls the file through a DbStore reader, without a Session. Errors end the process in die, with
// 2 for bad usage or a folder in use and 1 for a failed read or write.
constexpr const char* kHelp = R"(Usage: gravenmoor-db --data DIR COMMAND ...
       gravenmoor-db --server URL --operator-key FILE COMMAND ...
       gravenmoor-db --store postgresql://... COMMAND ...

Reads and changes the database of a game's app data folder DIR (the folder given to
`gravenmoor --data DIR`; it must exist). The game must not be running on that folder;
only `watch` may run beside it.

With --server, the commands go to gravenmoor-server at URL (ws://HOST:PORT or
wss://HOST:PORT) as the operator, authenticated by the key FILE that the server created
in its data folder (operator.key); the game may be running.

With --store, the commands go straight to the PostgreSQL database of a world that
gravenmoor-server processes serve (they may be running: they get every change the tool
stores, as from one of their own). The tool reads only the nodes a command touches.

Commands:
  get PATH            print the node as JSON (members in database key order); null when absent
  set PATH VALUE      store a JSON value at PATH, creating parents; null removes
  remove PATH         remove the node and everything under it
  update PATH OBJECT  write every member of the JSON object OBJECT as one step, all or
                      none: each member name is a path relative to PATH ("a/b" nests),
                      its value the value to store there (null removes). A member whose
                      path lies under another member's path is refused.
  query PATH OPTIONS  print one line per child in order: KEY, a tab, its JSON
      --order-by-key | --order-by-child NAME | --order-by-value   (default: by key)
      --limit-to-first N | --limit-to-last N
      --start-at V  --end-at V  --equal-to V   (V is a JSON value; inclusive)
  watch PATH          print the node as one JSON line now and after every change,
                      until interrupted
      --patience S    give up once the database file has been unreadable for S seconds
                      (default 1: a game that is creating it shows a half-made file)

PATH is a slash-separated path such as appdata or giftcodes/codes; "/" is the root.
Segments may not be empty or hold . $ # [ ] or control characters. Changing the root
(`remove /`, `set / VALUE`) replaces the whole database and needs --yes.

VALUE is JSON text, @FILE for the JSON in FILE, or - for the JSON on standard input.
Objects and arrays may nest as deep as the path leaves room for (32 levels with the
path's segments); whole numbers must fit in 64 bits.

Exit status: 0 done; 1 the database could not be read or stored (a damaged database
file included); 2 bad usage, bad path, bad JSON, a missing data folder, or the data
folder is in use by a running game.
)";

std::string quote(const std::string& s) { return "\"" + s + "\""; }

// std::exit does not unwind the stack, so locals of the callers, an open Session included, are not
// destroyed. As the call does not return, code after a failed check can rely on the check having
// passed.
[[noreturn]] void die(int code, const std::string& msg) {
    std::cerr << "gravenmoor-db: " << msg << "\n";
    std::exit(code);
}

// What every command gets: the checked data folder, --yes, and its own arguments.
struct Tool {
    fs::path dir;
    // operatorKey holds the file name while the options are read; main then replaces it with the
    // key found in that file.
    std::string server, operatorKey;   // --server: the URL and the key read from its file
    std::string store;                 // --store: a PostgreSQL URL
    bool yes = false;
    double patience = 1;               // --patience: seconds watch bears an unreadable file
    // Tells an explicit --patience 1 from the default, so that commands other than watch can
    // refuse the option.
    bool patienceGiven = false;
    std::string name;
    std::vector<std::string> args;
};

// An empty result stands for the root. One leading slash is dropped, so /appdata and appdata mean
// the same node. An empty text is refused and not taken for the root, so an unset shell variable
// cannot point a command at the whole database.
std::vector<std::string> parsePath(std::string text) {
    if (text == "/") return {};
    if (!text.empty() && text[0] == '/') text.erase(0, 1);
    std::vector<std::string> segs;
    if (text.empty()) die(2, "bad path: empty path (use / for the root)");
    if (auto err = gm::splitPath(text, segs)) die(2, "bad path: " + *err);
    return segs;
}

// The JSON text of a VALUE argument: itself, the content of @FILE, or standard input for -.
std::string valueText(const std::string& arg) {
    if (arg == "-") {
        // Reading through the buffer iterators runs to the end of input and keeps spaces and line
        // breaks, which >> would skip.
        std::string text((std::istreambuf_iterator<char>(std::cin)), {});
        if (std::cin.bad()) die(2, "cannot read the value from standard input");
        return text;
    }
    if (!arg.starts_with("@")) return arg;
    const std::string file = arg.substr(1);
    std::error_code ec;
    // A lone @ and a folder are refused before the open, because a folder may open as a stream and
    // then yield no text.
    if (file.empty() || fs::is_directory(file, ec)) die(2, "@FILE needs a file, not '" + arg + "'");
    std::ifstream in(file, std::ios::binary);
    if (!in) die(2, "cannot read " + file + ": " + std::strerror(errno));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A value to store under `path`: JSON within the depth the path leaves, in stored form.
Json storedValue(const std::string& text, const std::vector<std::string>& path, const std::string& what) {
    // The path uses up part of the allowed depth: with a limit of 32, the path appdata/x leaves 30
    // levels for the value.
    const size_t room = gm::kDbMaxDepth - path.size();
    Json value;
    if (auto err = gm::readJsonText(text, room, value)) die(2, "bad JSON in " + what + ": " + *err);
    // normaliseValue works on a copy, so the value handed on is the one that was read.
    Json check = value;
    if (auto err = gm::normaliseValue(check, room)) die(2, "bad JSON value: " + *err);
    return value;
}

Json boundValue(const std::string& text, const std::string& option) {
    Json v;
    if (auto err = gm::readJsonText(text, 1, v)) die(2, "bad JSON in " + option + ": " + *err);
    return v;
}

// The whole text must be the number: 10 passes, 10x stops early, 0 and -3 are not positive, and a
// number too large for an int gives an error code.
int positive(const std::string& text, const std::string& what) {
    int n = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, n);
    if (ec != std::errc() || p != end || n <= 0) die(2, what + " needs a positive whole number");
    return n;
}

fs::path storeFile(const Tool& t) { return t.dir / "database.sqlite"; }

// A running game holds the lock file of the folder.
bool inUse(const fs::path& dir) {
    // Opened without O_CREAT, so looking does not create a lock file. A missing file, or one that
    // cannot be opened, counts as not in use.
    const int fd = ::open((dir / "database.lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // LOCK_NB makes the test return at once instead of waiting for the game to end. A lock
    // obtained here goes away with the close below, and errors other than EWOULDBLOCK do not count
    // as held.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Null when the database file is absent or starts like one; otherwise why it is damaged.
std::optional<std::string> damaged(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    char head[16] = {};
    in.read(head, sizeof head);
    // The literal has 15 characters, and its closing zero byte makes the 16 that open an SQLite 3
    // file. A file shorter than that, an empty one included, fails the gcount test and counts as
    // damaged.
    if (in.gcount() == sizeof head && std::memcmp(head, "SQLite format 3", 16) == 0) return std::nullopt;
    return "the database file " + file.string() + " is damaged: it is not a database";
}

std::shared_ptr<gm::EmbeddedDb> openDb(const Tool& t) {
    // Opened as it is, a damaged file would be started over as an empty database.
    if (auto why = damaged(storeFile(t))) die(1, *why);
    std::string err;
    auto db = gm::EmbeddedDb::open(t.dir, &err);
    // Tells a folder held by a running game (2) from other failures (1). The lock is probed after
    // the open has failed, so the probe cannot get in the way of the open itself.
    if (!db) die(inUse(t.dir) ? 2 : 1, err);
    return db;
}

// Runs the loop until `done` turns true; answers come within a few frames.
void await(gm::Loop& loop, const bool& done) {
    // done refers to the caller's flag, which the request's callback sets while the loop advances,
    // so it can change between two turns. The limit counts frames, not time: they follow each
    // other without a pause.
    for (int i = 0; i < 100 && !done; ++i) loop.advanceFrames(1);
    if (!done) die(1, "the database did not answer");
}

gm::DbRef refAt(const std::shared_ptr<gm::DbClient>& client, const std::vector<std::string>& path) {
    gm::DbRef root(client);
    return path.empty() ? root : root.child(gm::joinPath(path));
}

// set and remove call this before a Session exists, so a refusal leaves the database unopened.
void confirmRoot(const Tool& t, const std::vector<std::string>& path) {
    if (path.empty() && !t.yes)
        die(2, t.name + " /: this replaces the whole database; add --yes to do it");
}

// Hands out the link besides the client, because Session::wait asks it for the last failure.
std::shared_ptr<gm::DbClient> openRemote(const Tool& t, gm::Loop& loop, std::shared_ptr<gm::RemoteLink>& out) {
    gm::RemoteOptions o;
    o.url = t.server;
    o.operatorKey = t.operatorKey;
    std::string err;
    auto link = gm::RemoteLink::open(loop, o, &err);
    if (!link) die(2, err);
    out = link;
    return gm::connectRemoteDb(link);
}

std::shared_ptr<gm::PgWorld> openPg(const Tool& t, gm::Loop& loop) {
    std::string err;
    // Work from other threads goes through postFromThread and so runs where the loop is advanced.
    // The loop is captured by reference and has to outlive the world.
    auto world = gm::PgWorld::open(
        t.store, loop, [&loop](std::function<void()> fn) { loop.postFromThread(std::move(fn)); },
        [](const std::string& line) { std::cerr << "gravenmoor-db: " << line << "\n"; }, &err);
    if (!world) die(1, err);
    return world;
}

// Runs one request against the folder's database (or the server, or PostgreSQL) and waits
// for its answer.
class Session {
public:
    // Members are initialised in the order of their declaration: loop_ exists before a store is
    // connected to it, and db_ and pg_ are settled before client_ chooses between them. db_ needs
    // an empty store option and pg_ a filled one, so they are not both set; with both null the
    // client comes from the server link.
    explicit Session(const Tool& t)
        : db_(t.server.empty() && t.store.empty() ? openDb(t) : nullptr),
          pg_(t.store.empty() ? nullptr : openPg(t, loop_)),
          client_(db_ ? db_->connect(loop_) : pg_ ? pg_->connect(loop_) : openRemote(t, loop_, link_)),
          server_(t.server.empty() ? "PostgreSQL" : t.server) {}
    gm::DbRef at(const std::vector<std::string>& path) const { return refAt(client_, path); }
    void wait(const bool& done) {
        if (db_) return await(loop_, done);
        // A server answers in real time: frames wait for it, up to 30 s.
        for (int i = 0; i < 3000 && !done; ++i) {
            // Each turn waits at most 10 ms, and 3000 turns make the 30 s. The frame after the
            // wait lets the loop run what was posted.
            loop_.waitForThreadPosts(0.01);
            loop_.advanceFrames(1);
        }
        if (!done)
            die(1, "the server " + server_ + " did not answer" +
                       (link_ && !link_->lastFailure().empty() ? " (" + link_->lastFailure() + ")" : ""));
    }
    gm::Loop& loop() { return loop_; }

private:
    // First among the members, so it is built before them and destroyed after the client, link and
    // stores that use it.
    gm::Loop loop_;
    std::shared_ptr<gm::EmbeddedDb> db_;
    std::shared_ptr<gm::PgWorld> pg_;
    std::shared_ptr<gm::RemoteLink> link_;   // set by client_'s initializer: declared before it
    std::shared_ptr<gm::DbClient> client_;
    std::string server_;
};

// Declared ahead because runWatch hands over to it for a server or PostgreSQL.
int watchRemote(const Tool& t, const std::vector<std::string>& path);

int runGet(const Tool& t) {
    const auto path = parsePath(t.args[0]);
    Session s(t);
    bool done = false;
    gm::DbResult result;
    std::string out;
    // The callback runs inside wait and writes to the locals here, so the snapshot becomes text
    // there and is printed after the result has been checked.
    s.at(path).get([&](const gm::DbResult& r, const gm::Snapshot& snap) {
        result = r;
        out = snap.json();
        done = true;
    });
    s.wait(done);
    if (!result.completed()) die(1, "read failed: " + result.reason);
    std::cout << out << "\n";
    return 0;
}

void store(const Tool& t, const std::vector<std::string>& path, Json value) {
    Session s(t);
    bool done = false;
    gm::DbResult result;
    s.at(path).set(std::move(value), [&](const gm::DbResult& r) {
        result = r;
        done = true;
    });
    s.wait(done);
    if (!result.completed()) die(1, "write failed: " + result.reason);
}

int runSet(const Tool& t) {
    const auto path = parsePath(t.args[0]);
    // The value is read and checked before the store is opened, so bad JSON ends the command, and
    // slow standard input delays it, with no database held.
    Json value = storedValue(valueText(t.args[1]), path, "the value");
    confirmRoot(t, path);
    store(t, path, std::move(value));
    return 0;
}

int runRemove(const Tool& t) {
    const auto path = parsePath(t.args[0]);
    confirmRoot(t, path);
    // A default Json is null, and storing null removes the node.
    store(t, path, Json());
    return 0;
}

int runUpdate(const Tool& t) {
    const auto path = parsePath(t.args[0]);
    // Member names are paths here, so only the depth is checked now; each entry's path and
    // value are checked below.
    Json object;
    if (auto err = gm::readJsonText(valueText(t.args[1]), gm::kDbMaxDepth - path.size(), object))
        die(2, "bad JSON in the entries: " + *err);
    if (!object.is_object()) die(2, "update: the entries must be a JSON object");
    gm::DbEntries entries;
    std::vector<std::vector<std::string>> full;
    for (const auto& [name, value] : object.items()) {
        std::vector<std::string> segs;
        if (name.empty()) die(2, "bad entry \"\": empty path");
        if (auto err = gm::splitPath(name, segs)) die(2, "bad entry " + quote(name) + ": " + *err);
        // Must come before the subtraction below: sizes are unsigned, and an entry that is too
        // deep would wrap round to a huge room. With a limit of 32, a path of 2 segments and the
        // entry a/b leave 28 levels.
        if (path.size() + segs.size() > gm::kDbMaxDepth) die(2, "bad entry " + quote(name) + ": too deep");
        Json check = value;
        if (auto err = gm::normaliseValue(check, gm::kDbMaxDepth - path.size() - segs.size()))
            die(2, "bad value of " + quote(name) + ": " + *err);
        // Compared both ways round with the entries accepted so far, since the shorter path may
        // come first or second: a and a/b overlap, a/b and a/c do not.
        for (const auto& other : full)
            if (gm::pathCovers(other, segs) || gm::pathCovers(segs, other))
                die(2, "entries " + quote(gm::joinPath(other)) + " and " + quote(name) + " overlap");
        full.push_back(segs);
        entries.emplace_back(name, value);
    }
    Session s(t);
    bool done = false;
    gm::DbResult result;
    // All entries go out in one call, which gives one answer for the whole step. A separate set
    // per entry could leave the first ones stored when a later one failed.
    s.at(path).update(entries, [&](const gm::DbResult& r) {
        result = r;
        done = true;
    });
    s.wait(done);
    if (!result.completed()) die(1, "update failed: " + result.reason);
    return 0;
}

int runQuery(const Tool& t) {
    const auto path = parsePath(t.args[0]);
    gm::QuerySpec qspec;
    // Counted so that two order options are refused; without the count the last would win, as it
    // does for a repeated limit or bound.
    int orders = 0;
    const auto& rest = t.args;
    for (size_t i = 1; i < rest.size(); ++i) {
        const std::string& o = rest[i];
        // Moves i on to the option's value. o stays bound to the option's own text, so messages
        // built after the call still name the option.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= rest.size()) die(2, o + " needs a value");
            return rest[++i];
        };
        if (o == "--order-by-key") { qspec.order = gm::QuerySpec::Order::Key; ++orders; }
        else if (o == "--order-by-value") { qspec.order = gm::QuerySpec::Order::Value; ++orders; }
        else if (o == "--order-by-child") { qspec.order = gm::QuerySpec::Order::Child; qspec.child = value(); ++orders; }
        else if (o == "--limit-to-first") qspec.limitFirst = positive(value(), o);
        else if (o == "--limit-to-last") qspec.limitLast = positive(value(), o);
        else if (o == "--start-at") qspec.start = gm::Bound{boundValue(value(), o), std::nullopt};
        else if (o == "--end-at") qspec.end = gm::Bound{boundValue(value(), o), std::nullopt};
        else if (o == "--equal-to") qspec.equal = gm::Bound{boundValue(value(), o), std::nullopt};
        else die(2, "query: unknown option " + o);
    }
    if (orders > 1) die(2, "query: give one order");
    // Checked on a copy, so qspec goes out as the options built it, whatever checkQuery does to
    // its argument. Before the Session, a bad query exits with 2 and opens no store.
    gm::QuerySpec checked = qspec;
    std::vector<std::string> child;
    if (auto err = gm::checkQuery(checked, child)) die(2, "bad query: " + *err);
    Session s(t);
    bool done = false;
    gm::DbResult result;
    std::vector<gm::Snapshot> rows;
    gm::Query(s.at(path), qspec).get([&](const gm::DbResult& r, const gm::Snapshot& snap) {
        result = r;
        rows = snap.children();
        done = true;
    });
    s.wait(done);
    if (!result.completed()) die(1, "query failed: " + result.reason);
    for (const auto& row : rows) std::cout << row.key() << '\t' << row.json() << '\n';
    return 0;
}

// A signal handler may write to little else than a volatile sig_atomic_t, so the handlers just set
// this flag and the watch loops test it on their next turn.
volatile std::sig_atomic_t stop = 0;

// Reads beside a running game. A failure is only reported once it lasts: a game that is
// creating its database shows a half-made file for a moment.
int runWatch(const Tool& t) {
    const auto path = parsePath(t.args[0]);
    // Installed before the branch below, so that both kinds of watch end on a signal and return 0.
    std::signal(SIGINT, [](int) { stop = 1; });
    std::signal(SIGTERM, [](int) { stop = 1; });
    if (!t.server.empty() || !t.store.empty()) return watchRemote(t, path);
    constexpr auto kPoll = std::chrono::milliseconds(100);
    // Turns the patience into polls of a tenth of a second: 1 gives 10 tries, 0.25 gives 3. Taking
    // off 1e-9 keeps a quotient a hair above a whole number from costing one more try, and max
    // leaves at least one.
    const int kTries = std::max(1, static_cast<int>(std::ceil(t.patience / 0.1 - 1e-9)));
    const fs::path file = storeFile(t);
    std::unique_ptr<gm::DbStore> reader;
    std::optional<Json> last;
    // Differs from the -1 that stands for having no reader, so the first turn gets through and
    // prints null when there is no database file yet.
    int64_t version = -2;
    int failures = 0;
    std::string err;
    // Drops the reader, so that the next poll opens the file afresh. The count goes back to 0
    // after a successful read, so failures scattered over a long watch do not add up.
    auto failed = [&](const std::string& why) {
        reader.reset();
        if (++failures >= kTries) die(1, why);
    };
    for (; !stop; std::this_thread::sleep_for(kPoll)) {
        std::error_code ec;
        // While the file is absent, reader and now both stay null, so a watch can begin before the
        // game has made its database.
        if (!reader && fs::exists(file, ec)) {
            if (auto why = damaged(file)) {
                failed(*why);
                continue;
            }
            reader = gm::DbStore::openReader(file, &err);
            gm::DbTree whole;   // a damaged entry anywhere is reported, as a game would find it
            if (!reader || !reader->load(whole, &err)) {
                failed(err);
                continue;
            }
        }
        Json now;
        const int64_t v = reader ? reader->dataVersion() : -1;
        if (v == version && last) continue;
        if (reader && !reader->readNode(path, now, &err)) {
            failed(err);
            continue;
        }
        failures = 0;
        version = v;
        // The version belongs to the whole database but one node is watched: a change elsewhere
        // leads to a read and prints nothing.
        if (!last || *last != now) {
            // endl flushes, so a program reading through a pipe gets the line at once.
            std::cout << gm::Snapshot({}, now).json() << std::endl;
            last = now;
        }
    }
    return 0;
}

// On a server or PostgreSQL: a listener, printing each event.
int watchRemote(const Tool& t, const std::vector<std::string>& path) {
    Session s(t);
    // l holds the listener while the loop runs; declared after s, it is destroyed before the
    // session it came from.
    gm::DbListener l = s.at(path).listen([](const gm::DbResult& r, const gm::Snapshot& snap) {
        if (!r.completed()) die(1, "watch failed: " + r.reason);
        std::cout << snap.json() << std::endl;
    });
    while (!stop) {
        s.loop().waitForThreadPosts(0.1);
        s.loop().advanceFrames(1);
    }
    return 0;
}

// The commands: name, how many arguments (the most: SIZE_MAX for options), whether --yes
// applies, and what runs.
struct CommandSpec {
    const char* name;
    size_t minArgs, maxArgs;
    bool takesYes;
    int (*run)(const Tool&);
};

// The argument counts let the commands use args[0] and args[1] without testing the size. query has
// no upper limit because runQuery goes through its options itself. set and remove take --yes, as
// they can replace the root.
constexpr CommandSpec kCommands[] = {
    {"get", 1, 1, false, runGet},
    {"set", 2, 2, true, runSet},
    {"remove", 1, 1, true, runRemove},
    {"update", 2, 2, false, runUpdate},
    {"query", 1, SIZE_MAX, false, runQuery},
    {"watch", 1, 1, false, runWatch},
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Tool tool;
    std::optional<std::string> dir;
    // Whatever is not an option of the tool itself lands here in its order, so --data DIR may
    // stand before or after the command, and query's own options pass through untouched.
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::cout << kHelp;
            return 0;
        }
        if (args[i] == "--data") {
            if (i + 1 >= args.size()) die(2, "--data needs a folder");
            dir = args[++i];
        } else if (args[i] == "--server" || args[i] == "--operator-key" || args[i] == "--store") {
            if (i + 1 >= args.size() || args[i + 1].empty()) die(2, args[i] + " needs a value");
            // The field is picked by the option's name before the index moves on to the value.
            std::string& field = args[i] == "--server" ? tool.server : args[i] == "--store" ? tool.store : tool.operatorKey;
            field = args[++i];
        } else if (args[i] == "--yes") {
            tool.yes = true;
        } else if (args[i] == "--patience") {
            const std::string value = i + 1 < args.size() ? args[++i] : "";
            size_t used = 0;
            double s = 0;
            try {
                s = std::stod(value, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // The whole text must be used, so 5s is refused although stod reads the 5. Written as
            // !(s > 0), the test refuses nan too, and the upper limit keeps out inf and bounds the
            // tries of watch at 36000.
            if (value.empty() || used != value.size() || !(s > 0) || s > 3600)
                die(2, "--patience needs seconds, not " + quote(value));
            tool.patience = s;
            tool.patienceGiven = true;
        } else {
            rest.push_back(args[i]);
        }
    }
    if (tool.store == "sqlite") tool.store.clear();   // the default: --data DIR
    if (!tool.store.empty()) {
        if (!gm::isPgUrl(tool.store)) die(2, "--store takes sqlite or a postgresql:// URL");
        if (dir || !tool.server.empty()) die(2, "give one of --data, --server and --store");
    } else if (!tool.server.empty()) {
        if (dir) die(2, "give --data or --server, not both");
        if (tool.operatorKey.empty()) die(2, "--server needs --operator-key FILE");
        std::ifstream key(tool.operatorKey);
        std::string text;
        // The first line of the file is the key, without its line break. The message needs the
        // file name, which the next line overwrites with the key.
        if (!key || !std::getline(key, text) || text.empty()) die(2, "cannot read the operator key " + tool.operatorKey);
        tool.operatorKey = text;
    } else {
        if (!dir) die(2, "--data DIR is required (see --help)");
        if (dir->empty()) die(2, "--data needs a folder, not an empty text");
        std::error_code ec;
        // The folder has to exist already, so a mistyped name is reported and not taken for a game
        // without data.
        if (!fs::is_directory(*dir, ec)) die(2, "there is no data folder " + *dir);
        tool.dir = *dir;
    }
    if (rest.empty()) die(2, "no command given (see --help)");
    tool.name = rest[0];
    tool.args.assign(rest.begin() + 1, rest.end());

    for (const CommandSpec& c : kCommands) {
        if (tool.name != c.name) continue;
        if (tool.args.size() < c.minArgs) die(2, tool.name + ": missing argument (see --help)");
        // An unquoted value such as {"a": 1} is split by the shell at the space and arrives as two
        // arguments, hence the hint for set.
        if (tool.args.size() > c.maxArgs)
            die(2, tool.name + ": too many arguments" + (tool.name == "set" ? " (quote the JSON)" : ""));
        if (tool.yes && !c.takesYes) die(2, tool.name + " takes no --yes");
        if (tool.patienceGiven && tool.name != "watch") die(2, tool.name + " takes no --patience");
        return c.run(tool);
    }
    die(2, "unknown command " + tool.name + " (see --help)");
}
