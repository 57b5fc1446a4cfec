// Operator tool for the database of a data folder: read, write, query and watch nodes of a
// game that is not running.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/db_embedded.h"
#include "platform/db_local.h"
#include "platform/db_store.h"
#include "platform/db_values.h"
#include "platform/loop.h"

namespace {

using gm::Json;

constexpr const char* kHelp = R"(Usage: gravenmoor-db --data DIR COMMAND ...

Reads and changes the database of a game's app data folder DIR (the folder given to
`gravenmoor --data DIR`). The game must not be running on that folder; only `watch`
may run beside it.

Commands:
  get PATH            print the node as JSON (members in database key order); null when absent
  set PATH JSON       store a JSON value at PATH, creating parents; null removes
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

PATH is a slash-separated path such as appdata or giftcodes/codes; "/" is the root.
Segments may not be empty or hold . $ # [ ] or control characters.

Exit status: 0 done; 1 the database could not store or read; 2 bad usage, bad path,
bad JSON, or the data folder is in use by a running game.
)";

std::string quote(const std::string& s) { return "\"" + s + "\""; }

[[noreturn]] void die(int code, const std::string& msg) {
    std::cerr << "gravenmoor-db: " << msg << "\n";
    std::exit(code);
}

std::vector<std::string> parsePath(std::string text) {
    if (text == "/") return {};
    if (!text.empty() && text[0] == '/') text.erase(0, 1);
    std::vector<std::string> segs;
    if (text.empty()) die(2, "bad path: empty path (use / for the root)");
    if (auto err = gm::splitPath(text, segs)) die(2, "bad path: " + *err);
    return segs;
}

Json parseJson(const std::string& text, const std::string& what) {
    Json v = Json::parse(text, nullptr, false);
    if (v.is_discarded()) die(2, "bad JSON in " + what);
    return v;
}

int positive(const std::string& text, const std::string& what) {
    try {
        size_t used = 0;
        const int n = std::stoi(text, &used);
        if (used == text.size() && n > 0) return n;
    } catch (...) {
    }
    die(2, what + " needs a positive whole number");
}

std::shared_ptr<gm::EmbeddedDb> openDb(const std::string& dir) {
    std::string err;
    auto db = gm::EmbeddedDb::open(dir, &err);
    if (!db) die(2, err);
    return db;
}

// Runs the loop until `done` turns true; answers come within a few frames.
void await(gm::Loop& loop, const bool& done) {
    for (int i = 0; i < 100 && !done; ++i) loop.advanceFrames(1);
    if (!done) die(1, "the database did not answer");
}

gm::DbRef refAt(const std::shared_ptr<gm::DbClient>& client, const std::vector<std::string>& path) {
    gm::DbRef root(client);
    return path.empty() ? root : root.child(gm::joinPath(path));
}

volatile std::sig_atomic_t stop = 0;

int watch(const std::string& dir, const std::vector<std::string>& path) {
    std::signal(SIGINT, [](int) { stop = 1; });
    std::signal(SIGTERM, [](int) { stop = 1; });
    const auto file = std::filesystem::path(dir) / "database.sqlite";
    std::unique_ptr<gm::DbStore> reader;
    std::optional<Json> last;
    int64_t version = -2;
    while (!stop) {
        if (!reader && std::filesystem::exists(file)) reader = gm::DbStore::openReader(file, nullptr);
        Json now;
        const int64_t v = reader ? reader->dataVersion() : -1;
        if (v != version || !last) {
            std::string err;
            if (reader && !reader->readNode(path, now, &err)) now = last.value_or(Json());
            version = v;
            if (!last || *last != now) {
                std::cout << gm::Snapshot({}, now).json() << std::endl;
                last = now;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string dir;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::cout << kHelp;
            return 0;
        }
        if (args[i] == "--data") {
            if (i + 1 >= args.size()) die(2, "--data needs a folder");
            dir = args[++i];
        } else {
            rest.push_back(args[i]);
        }
    }
    if (dir.empty()) die(2, "--data DIR is required (see --help)");
    if (rest.empty()) die(2, "no command given (see --help)");
    const std::string cmd = rest[0];
    auto need = [&](size_t n) {
        if (rest.size() < n + 1) die(2, cmd + ": missing argument (see --help)");
    };

    if (cmd == "get" || cmd == "remove" || cmd == "watch") {
        need(1);
        if (rest.size() > 2) die(2, cmd + ": too many arguments");
        const auto path = parsePath(rest[1]);
        if (cmd == "watch") return watch(dir, path);
        auto db = openDb(dir);
        gm::Loop loop;
        auto client = db->connect(loop);
        bool done = false;
        gm::DbResult result;
        if (cmd == "get") {
            std::string out;
            refAt(client, path).get([&](const gm::DbResult& r, const gm::Snapshot& s) {
                result = r;
                out = s.json();
                done = true;
            });
            await(loop, done);
            if (!result.completed()) die(1, "read failed: " + result.reason);
            std::cout << out << "\n";
            return 0;
        }
        refAt(client, path).remove([&](const gm::DbResult& r) { result = r; done = true; });
        await(loop, done);
        if (!result.completed()) die(1, "remove failed: " + result.reason);
        return 0;
    }

    if (cmd == "set") {
        need(2);
        if (rest.size() > 3) die(2, "set: too many arguments (quote the JSON)");
        const auto path = parsePath(rest[1]);
        Json value = parseJson(rest[2], "the value");
        Json check = value;
        if (auto err = gm::normaliseValue(check, gm::kDbMaxDepth - path.size())) die(2, "bad JSON value: " + *err);
        auto db = openDb(dir);
        gm::Loop loop;
        auto client = db->connect(loop);
        bool done = false;
        gm::DbResult result;
        refAt(client, path).set(std::move(value), [&](const gm::DbResult& r) { result = r; done = true; });
        await(loop, done);
        if (!result.completed()) die(1, "write failed: " + result.reason);
        return 0;
    }

    if (cmd == "update") {
        need(2);
        if (rest.size() > 3) die(2, "update: too many arguments (quote the JSON)");
        const auto path = parsePath(rest[1]);
        const Json object = parseJson(rest[2], "the entries");
        if (!object.is_object()) die(2, "update: the entries must be a JSON object");
        gm::DbEntries entries;
        std::vector<std::vector<std::string>> full;
        for (const auto& [name, value] : object.items()) {
            std::vector<std::string> segs;
            if (name.empty()) die(2, "bad entry \"\": empty path");
            if (auto err = gm::splitPath(name, segs)) die(2, "bad entry " + quote(name) + ": " + *err);
            if (path.size() + segs.size() > gm::kDbMaxDepth) die(2, "bad entry " + quote(name) + ": too deep");
            Json check = value;
            if (auto err = gm::normaliseValue(check, gm::kDbMaxDepth - path.size() - segs.size()))
                die(2, "bad value of " + quote(name) + ": " + *err);
            for (const auto& other : full)
                if (gm::pathCovers(other, segs) || gm::pathCovers(segs, other))
                    die(2, "entries " + quote(gm::joinPath(other)) + " and " + quote(name) + " overlap");
            full.push_back(segs);
            entries.emplace_back(name, value);
        }
        auto db = openDb(dir);
        gm::Loop loop;
        auto client = db->connect(loop);
        bool done = false;
        gm::DbResult result;
        refAt(client, path).update(entries, [&](const gm::DbResult& r) { result = r; done = true; });
        await(loop, done);
        if (!result.completed()) die(1, "update failed: " + result.reason);
        return 0;
    }

    if (cmd == "query") {
        need(1);
        const auto path = parsePath(rest[1]);
        gm::QuerySpec qspec;
        int orders = 0;
        for (size_t i = 2; i < rest.size(); ++i) {
            const std::string& o = rest[i];
            auto value = [&]() -> const std::string& {
                if (i + 1 >= rest.size()) die(2, o + " needs a value");
                return rest[++i];
            };
            if (o == "--order-by-key") { qspec.order = gm::QuerySpec::Order::Key; ++orders; }
            else if (o == "--order-by-value") { qspec.order = gm::QuerySpec::Order::Value; ++orders; }
            else if (o == "--order-by-child") { qspec.order = gm::QuerySpec::Order::Child; qspec.child = value(); ++orders; }
            else if (o == "--limit-to-first") qspec.limitFirst = positive(value(), o);
            else if (o == "--limit-to-last") qspec.limitLast = positive(value(), o);
            else if (o == "--start-at") qspec.start = gm::Bound{parseJson(value(), o), std::nullopt};
            else if (o == "--end-at") qspec.end = gm::Bound{parseJson(value(), o), std::nullopt};
            else if (o == "--equal-to") qspec.equal = gm::Bound{parseJson(value(), o), std::nullopt};
            else die(2, "query: unknown option " + o);
        }
        if (orders > 1) die(2, "query: give one order");
        gm::QuerySpec checked = qspec;
        std::vector<std::string> child;
        if (auto err = gm::checkQuery(checked, child)) die(2, "bad query: " + *err);
        auto db = openDb(dir);
        gm::Loop loop;
        auto client = db->connect(loop);
        bool done = false;
        gm::DbResult result;
        std::vector<gm::Snapshot> rows;
        gm::Query(refAt(client, path), qspec).get([&](const gm::DbResult& r, const gm::Snapshot& s) {
            result = r;
            rows = s.children();
            done = true;
        });
        await(loop, done);
        if (!result.completed()) die(1, "query failed: " + result.reason);
        for (const auto& row : rows) std::cout << row.key() << '\t' << row.json() << '\n';
        return 0;
    }

    die(2, "unknown command " + cmd + " (see --help)");
}
