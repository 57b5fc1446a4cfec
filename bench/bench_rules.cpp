// Cost of the shipped access rules per write, on the embedded store as the server checks
// them: a chat line, a guild member's whole-guild transaction, and writes into a player's
// own tree that keep or grow its size (the budget then reads the tree).
#include <benchmark/benchmark.h>

#include "platform/db_embedded.h"
#include "platform/loop.h"
#include "server/rules.h"
#include "testpaths.h"

namespace gm {
namespace {

// Each benchmark builds its own world: the rules and an in-memory store filled with a large player
// tree, a guild of 20 and 500 chat lines. The checks only read it.
struct World {
    World() {
        std::string error;
        rules = Rules::load(test::dataDir() + "/rules.json", &error);
        if (!rules) throw std::runtime_error(error);
        Json user = Json::object();
        for (int i = 0; i < 2000; ++i) user["k" + std::to_string(i)] = Json{{"a", i}, {"b", "some text here"}};
        put({"serverXs", "server1", "users", "ann"}, user);
        put({"serverXs", "server1", "users", "bob"}, Json{{"gold", 1}});
        Json members = Json::object();
        // Member keys join uid and server, as in m0server1. Ann is added below as the twentieth.
        for (int i = 0; i < 19; ++i)
            members["m" + std::to_string(i) + "server1"] =
                Json{{"pos", "member"}, {"uid", "m" + std::to_string(i)}, {"server", "server1"}, {"name", "M"}};
        members["annserver1"] = Json{{"pos", "member"}, {"uid", "ann"}, {"server", "server1"}, {"name", "Ann"}};
        put({"guilds", "guild", "Wolves"}, Json{{"type", 0}, {"disc", "about"}, {"members", members}});
        for (int i = 0; i < 500; ++i) put({"chat", "k" + std::to_string(i)}, Json{{"msg", "hello"}, {"uid", "bob"}});
        // The lambda captures this, so a World must stay where it was constructed.
        read = [this](const std::vector<std::string>& p) { return db->valueNow(p); };
    }
    // No loop frame is run after the set, so the setup relies on valueNow seeing the value at
    // once.
    void put(const std::vector<std::string>& path, Json v) {
        db->connect(loop)->set(path, std::move(v), {});
    }
    // The loop and the store are initialised before the constructor body, which already uses both
    // through put().
    Loop loop;
    std::shared_ptr<EmbeddedDb> db = EmbeddedDb::openInMemory();
    std::unique_ptr<Rules> rules;
    Rules::Read read;
    Caller ann{"ann", false};
};

void BM_RulesChatLine(benchmark::State& state) {
    World w;
    // The uid is the caller's own, and knew is not among the stored keys k0 to k499, so this is a
    // new line.
    const Json line{{"msg", "Ann: hi"}, {"uid", "ann"}, {"pic", 1}, {"frame", 0}};
    for (auto _ : state) benchmark::DoNotOptimize(w.rules->checkWrite({"chat", "knew"}, line, w.read, w.ann));
}
BENCHMARK(BM_RulesChatLine)->Unit(benchmark::kMicrosecond);

void BM_RulesMemberUpdatesTheWholeGuild(benchmark::State& state) {
    World w;
    // Copied once outside the timed loop; the stored guild keeps Ann, so every iteration checks
    // the same departure.
    Json guild = w.db->valueNow({"guilds", "guild", "Wolves"});
    guild["members"].erase("annserver1");   // leaving
    for (auto _ : state) benchmark::DoNotOptimize(w.rules->checkWrite({"guilds", "guild", "Wolves"}, guild, w.read, w.ann));
}
BENCHMARK(BM_RulesMemberUpdatesTheWholeGuild)->Unit(benchmark::kMicrosecond);

void BM_RulesOwnTreeWrite(benchmark::State& state) {
    World w;
    // The stored value at k5/a is 5: 7 keeps the length of its text, while 123456789 adds eight
    // digits.
    const Json value = state.range(0) ? Json(123456789) : Json(7);   // grows the tree or not
    for (auto _ : state)
        benchmark::DoNotOptimize(w.rules->checkWrite({"serverXs", "server1", "users", "ann", "k5", "a"}, value, w.read, w.ann));
    // The size of the stored tree as JSON text, the same for both arguments because the checked
    // write is not stored.
    state.counters["tree_bytes"] = static_cast<double>(w.db->valueNow({"serverXs", "server1", "users", "ann"}).dump().size());
}
BENCHMARK(BM_RulesOwnTreeWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gm
