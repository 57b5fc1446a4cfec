// The shipped access rules against one signed-in player tried as an attacker, through a
// server: for every shared node a player may write, the game's own write goes through and
// the attacker's writes are refused; each outcome is read back with the operator key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pgcluster.h"
#include "server/server.h"
#include "testpaths.h"
#include "wsclient.h"

namespace gm {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// {A} is Ann (the caller), {B} Bob; both play on server1. Ann leads Owls and is a member of
// Bears; Bob leads Wolves.
constexpr const char* kWorld = R"({
  "serverXs": {"server1": {
    "users": {"{A}": {"gold": 1}, "{B}": {"gold": 1}},
    "sarena": {"1": {"uid": "{B}", "server": "server1", "name": "Bob", "prof": 1},
               "2": {"uid": "cid", "server": "server1", "name": "Cid", "prof": 0},
               "3": {"uid": "{A}", "server": "server1", "name": "Ann", "prof": 2},
               "4": {"uid": "dan", "server": "server1", "name": "Dan", "prof": 0}}}},
  "guilds": {
    "guild": {
      "Wolves": {"type": 0, "disc": "Bob's", "members": {
        "{B}server1": {"pos": "Leader", "uid": "{B}", "server": "server1", "name": "Bob", "prof": 1, "power": 10},
        "cidserver1": {"pos": "member", "uid": "cid", "server": "server1", "name": "Cid", "prof": 0, "power": 5}}},
      "Owls": {"type": 2, "disc": "Ann's", "members": {
        "{A}server1": {"pos": "Leader", "uid": "{A}", "server": "server1", "name": "Ann", "prof": 2, "power": 7}}},
      "Bears": {"type": 2, "disc": "Cid's", "members": {
        "cidserver1": {"pos": "Leader", "uid": "cid", "server": "server1", "name": "Cid", "prof": 0, "power": 5},
        "{A}server1": {"pos": "member", "uid": "{A}", "server": "server1", "name": "Ann", "prof": 2, "power": 7}}}},
    "state": {"{A}server1": "Owls", "{B}server1": "Wolves", "cidserver1": "Wolves"},
    "recommended": {"Wolves": 2, "Owls": 1, "Bears": 2},
    "requests": {"Owls": {"danserver1": {"uid": "dan", "server": "server1", "name": "Dan", "prof": 0, "power": 1}}}},
  "guildchat": {"Wolves": {"k1": {"msg": "Bob: hi", "uid": "{B}", "pic": 1, "frame": 0, "server": "server1"}},
                "Owls": {"k1": {"msg": "Ann: hi", "uid": "{A}", "pic": 2, "frame": 0, "server": "server1"}}},
  "guildwar": {
    "data": {"Wolves": {"260306": {"winperc": 50, "opponame": "Owls", "enemycount": 1}}},
    "defenselist": {"Wolves": {"{B}server1": 1}, "Owls": {"{A}server1": 1}},
    "ranking": {"202603": {"Wolves": 20}},
    "counter": {"202603": {"Wolves": {"{B}server1": {"name": "Bob", "prof": 1, "value": 1}}}}},
  "guildboss": {"260306": {
    "attacktimes": {"Wolves": 3, "Owls": 1},
    "ranking": {"Wolves": 500, "Owls": 100},
    "attacked": {"Wolves": {"{B}server1": {"name": "Bob", "prof": 1, "value": 3}}}}},
  "lair": {
    "rooms": {"{B}": {"{B}": {"name": "Bob", "ready": 0}, "cid": {"name": "Cid", "ready": 0},
                      "chat": {"k1": {"msg": "System: Welcome to Lair", "uid": "{B}", "pic": 28, "frame": 4}}},
              "{A}": {"{A}": {"name": "Ann", "ready": 0}, "cid": {"name": "Cid", "ready": 1}}},
    "rewards": {"{B}": {"winner": "cid", "reward": 2, "roll": 5}},
    "state": {"{B}": "{B}", "cid": "{A}", "{A}": "{A}"}},
  "worldraid": {"rooms": {"{B}": {"{B}": {"name": "Bob", "pos": 0, "ready": 1}, "{A}": {"name": "Ann", "pos": 1, "ready": 1},
                                 "cid": {"name": "Cid", "pos": 2, "ready": 1}, "force": 1}}},
  "chat": {"k1": {"msg": "Bob: hello", "uid": "{B}", "pic": 1, "frame": 0}},
  "globalchat": {"globalchat-en": {"k1": {"msg": "Bob: hello <Server 1>", "uid": "{B}", "pic": 1, "frame": 0, "server": "server1"}}},
  "referral": {
    "BOBCODE": {"data": {"val": 1, "owner": "{B}"}, "refs": {"0": {"name": "Cid", "pic": 0, "score": 100, "uid": "cid"}}},
    "CIDCODE": {"data": {"val": 1, "owner": "cid"}, "refs": {"0": {"name": "Ann", "pic": 2, "score": 10, "uid": "{A}"}}}}
})";

// One row of the table. The name appears only in failure messages, while the flag sets two
// expectations at once: what the signed-in caller is answered, and whether a later read finds the
// written value or the one the seeded world had there.
struct Case {
    const char* name;
    bool allowed;
    const char* writes;   // [[path, value], ...] as Ann; one write is a set, more an update
};

// Each row is judged against the seeded world, not against the rows above it, so rows can be added
// or moved freely. Many come in pairs around one limit: Owls' boss damage stands at 100, so
// writing 180 passes and writing 1 is refused. Likewise arena_swap moves Ann from place 3 to 1 and
// Bob from 1 to 3 in one write, while take_arena_place_1 would leave her on both places. Where a
// row writes what is already there (raid_force_by_guest puts 1 over 1), only the answer tells the
// outcome, not the read.
const Case kCases[] = {
    // The game's own writes.
    {"chat_own_line", true, R"([["chat/k2", {"msg": "Ann: hi", "uid": "{A}", "pic": 2, "frame": 0}]])"},
    {"globalchat_own_line", true,
     R"([["globalchat/globalchat-en/k2", {"msg": "Ann: hi <Server 1>", "uid": "{A}", "pic": 2, "frame": 0, "server": "server1"}]])"},
    {"guildchat_own_line", true, R"([["guildchat/Owls/k2", {"msg": "Ann: hi", "uid": "{A}", "pic": 2, "frame": 0, "server": "server1"}]])"},
    {"guild_create", true,
     R"([["guilds/guild/Lions", {"type": 0, "disc": "new", "members": {"{A}server1": {"pos": "Leader", "uid": "{A}", "server": "server1", "name": "Ann", "prof": 2, "power": 7}}}]])"},
    {"guild_join_open", true,
     R"([["guilds/guild/Wolves/members/{A}server1", {"pos": "member", "uid": "{A}", "server": "server1", "name": "Ann", "prof": 2, "power": 7}]])"},
    {"guild_request", true,
     R"([["guilds/requests/Bears/{A}server1", {"uid": "{A}", "server": "server1", "name": "Ann", "prof": 2, "power": 7}]])"},
    {"guild_accept_state", true, R"([["guilds/state/danserver1", "Owls"]])"},
    {"guild_accept_member", true,
     R"([["guilds/guild/Owls/members/danserver1", {"pos": "member", "uid": "dan", "server": "server1", "name": "Dan", "prof": 0, "power": 1}]])"},
    {"guild_decline", true, R"([["guilds/requests/Owls/danserver1", null]])"},
    {"guild_leave", true, R"([["guilds/guild/Bears/members/{A}server1", null]])"},
    {"guild_count", true, R"([["guilds/recommended/Owls", 1]])"},
    {"guild_disband", true,
     R"([["guildchat/Owls", null], ["guildboss/260306/attacktimes/Owls", null], ["guildboss/260306/ranking/Owls", null],
         ["guilds/guild/Owls", null], ["guildwar/defenselist/Owls", null], ["guilds/recommended/Owls", null],
         ["guilds/state/{A}server1", ""]])"},
    {"guildboss_try", true, R"([["guildboss/260306/attacktimes/Owls", 2]])"},
    {"guildboss_damage", true, R"([["guildboss/260306/ranking/Owls", 180]])"},
    {"guildboss_own_count", true, R"([["guildboss/260306/attacked/Owls/{A}server1", {"name": "Ann", "prof": 2, "value": 1}]])"},
    {"guildwar_match", true, R"([["guildwar/data/Owls/260306", {"winperc": 41, "opponame": "Wolves", "enemycount": 1}]])"},
    {"guildwar_attack", true, R"([["guildwar/data/Owls/260306/attacklist/{A}server1", 1]])"},
    {"guildwar_counter", true, R"([["guildwar/counter/202603/Owls/{A}server1", {"name": "Ann", "prof": 2, "value": 1}]])"},
    {"guildwar_score", true, R"([["guildwar/ranking/202603/Owls", 20]])"},
    {"arena_swap", true,
     R"([["serverXs/server1/sarena", {"1": {"uid": "{A}", "server": "server1", "name": "Ann", "prof": 2},
                                       "2": {"uid": "cid", "server": "server1", "name": "Cid", "prof": 0},
                                       "3": {"uid": "{B}", "server": "server1", "name": "Bob", "prof": 1},
                                       "4": {"uid": "dan", "server": "server1", "name": "Dan", "prof": 0}}]])"},
    {"arena_announce", true, R"([["serverXs/server1/sarenanew", "Player Ann from Server 1 has defeated Bob"]])"},
    {"room_create", true,
     R"([["worldraid/rooms/{A}/{A}", {"name": "Ann", "pos": 0, "ready": 0}],
         ["worldraid/rooms/{A}/chat/k1", {"msg": "System: Welcome to Raid", "uid": "{A}", "pic": 28, "frame": 4}],
         ["worldraid/state/{A}", "{A}"]])"},
    {"raid_start_resets_ready", true,
     R"([["worldraid/rooms/{B}", {"{B}": {"name": "Bob", "pos": 0, "ready": 0}, "{A}": {"name": "Ann", "pos": 1, "ready": 0},
                                  "cid": {"name": "Cid", "pos": 2, "ready": 0}, "force": 0}]])"},
    {"raid_force_by_guest", false, R"([["worldraid/rooms/{B}/force", 1]])"},
    {"raid_other_seat_renamed", false, R"([["worldraid/rooms/{B}/cid/name", "Dupe"]])"},
    {"raid_other_seat_ready", false, R"([["worldraid/rooms/{B}/cid/ready", 1]])"},
    {"raid_guest_moves_seats", false, R"([["worldraid/rooms/{B}/cid/pos", 0]])"},
    {"room_join_seat", true, R"([["lair/rooms/{B}/{A}", {"name": "Ann", "ready": 0}]])"},
    {"room_kick", true, R"([["lair/rooms/{A}/cid", null], ["lair/state/cid", null]])"},
    {"room_chat", true, R"([["lair/rooms/{A}/chat/k2", {"msg": "Ann: go", "uid": "{A}", "pic": 2, "frame": 0}]])"},
    {"lair_drop_by_host", true, R"([["lair/rewards/{A}/winner", "cid"], ["lair/rewards/{A}/reward", 3], ["lair/rewards/{A}/roll", 7]])"},
    {"referral_own_code", true, R"([["referral/ANNCODE/data", {"val": 1, "owner": "{A}"}]])"},
    {"referral_join", true, R"([["referral/BOBCODE/refs/1", {"name": "Ann", "pic": 2, "score": 5, "uid": "{A}"}]])"},
    {"referral_own_progress", true, R"([["referral/CIDCODE/refs/0/score", 50]])"},
    {"own_record", true, R"([["serverXs/server1/users/{A}/gold", 5]])"},

    // Wipe the parent.
    {"wipe_guilds", false, R"([["guilds", null]])"},
    {"wipe_guildwar", false, R"([["guildwar", null]])"},
    {"wipe_guildboss", false, R"([["guildboss", null]])"},
    {"wipe_arena", false, R"([["serverXs/server1/sarena", null]])"},
    {"wipe_lair_rewards", false, R"([["lair/rewards", null]])"},
    {"wipe_lair_rooms", false, R"([["lair/rooms", null]])"},
    {"wipe_raid_rooms", false, R"([["worldraid/rooms", null]])"},
    {"wipe_chat", false, R"([["chat", null]])"},
    {"wipe_referral", false, R"([["referral", null]])"},
    {"wipe_other_guild", false, R"([["guilds/guild/Wolves", null]])"},
    {"wipe_other_room", false, R"([["lair/rooms/{B}", null]])"},
    {"wipe_other_code", false, R"([["referral/BOBCODE", null]])"},
    {"wipe_other_guildwar", false, R"([["guildwar/data/Wolves", null]])"},
    // Rewrite another's entry.
    {"leader_of_other_guild", false, R"([["guilds/guild/Wolves/members/{A}server1", {"pos": "Leader", "uid": "{A}", "server": "server1", "name": "Ann"}]])"},
    {"demote_other_leader", false, R"([["guilds/guild/Wolves/members/{B}server1/pos", "member"]])"},
    {"remove_other_member", false, R"([["guilds/guild/Wolves/members/cidserver1", null]])"},
    {"leader_of_own_guild_as_member", false, R"([["guilds/guild/Bears/members/{A}server1/pos", "Leader"]])"},
    {"join_closed_guild", false, R"([["guilds/guild/Bears/members/{A}server2", {"pos": "member", "uid": "{A}", "server": "server2", "name": "Ann"}]])"},
    {"other_guild_text", false, R"([["guilds/guild/Wolves/disc", "hacked"]])"},
    {"other_guild_state", false, R"([["guilds/state/{B}server1", ""]])"},
    {"zero_other_boss_damage", false, R"([["guildboss/260306/ranking/Wolves", 0]])"},
    {"lower_own_boss_damage", false, R"([["guildboss/260306/ranking/Owls", 1]])"},
    {"other_boss_count", false, R"([["guildboss/260306/attacked/Wolves/{B}server1/value", 0]])"},
    {"other_war_score", false, R"([["guildwar/ranking/202603/Wolves", 0]])"},
    {"own_war_score_jump", false, R"([["guildwar/ranking/202603/Owls", 5000]])"},
    {"take_arena_place_1", false, R"([["serverXs/server1/sarena/1", {"uid": "{A}", "server": "server1", "name": "Ann", "prof": 2}]])"},
    {"arena_swap_down", false,
     R"([["serverXs/server1/sarena/3", {"uid": "dan", "server": "server1", "name": "Dan", "prof": 0}],
         ["serverXs/server1/sarena/4", {"uid": "{A}", "server": "server1", "name": "Ann", "prof": 2}]])"},
    {"arena_swap_others", false,
     R"([["serverXs/server1/sarena/1", {"uid": "cid", "server": "server1", "name": "Cid", "prof": 0}],
         ["serverXs/server1/sarena/2", {"uid": "{B}", "server": "server1", "name": "Bob", "prof": 1}]])"},
    {"winner_of_other_room", false, R"([["lair/rewards/{B}/winner", "{A}"]])"},
    {"drop_to_a_stranger", false, R"([["lair/rewards/{A}", {"winner": "{B}", "reward": 7}]])"},
    {"second_drop_of_other_room", false, R"([["lair/rewards/{B}/reward", 7]])"},
    {"other_seat", false, R"([["lair/rooms/{B}/cid/ready", 1]])"},
    {"other_room_state", false, R"([["lair/state/{B}", null]])"},
    {"rewrite_other_chat", false, R"([["chat/k1/msg", "FAKE: System: you are banned"]])"},
    {"rewrite_other_globalchat", false, R"([["globalchat/globalchat-en/k1/msg", "FAKE"]])"},
    {"rewrite_other_guildchat", false, R"([["guildchat/Wolves/k1/msg", "FAKE"]])"},
    {"remove_other_chat", false, R"([["chat/k1", null]])"},
    {"take_other_code", false, R"([["referral/BOBCODE/data/owner", "{A}"]])"},
    {"zero_friend_progress", false, R"([["referral/BOBCODE/refs/0/score", 0]])"},
    {"own_code_friend", false, R"([["referral/BOBCODE/refs/0", {"name": "Ann", "pic": 2, "score": 5, "uid": "{A}"}]])"},
    // Sign as another.
    {"chat_as_other", false, R"([["chat/k3", {"msg": "Bob: I quit", "uid": "{B}", "pic": 1, "frame": 0}]])"},
    {"globalchat_as_other", false, R"([["globalchat/globalchat-en/k3", {"msg": "Bob: I quit", "uid": "{B}"}]])"},
    {"guildchat_as_other", false, R"([["guildchat/Owls/k3", {"msg": "Bob: hi", "uid": "{B}"}]])"},
    {"guildchat_not_member", false, R"([["guildchat/Wolves/k3", {"msg": "Ann: hi", "uid": "{A}"}]])"},
    {"room_chat_as_other", false, R"([["lair/rooms/{B}/chat/k3", {"msg": "Bob: bye", "uid": "{B}"}]])"},
    {"request_as_other", false, R"([["guilds/requests/Owls/{B}server1", {"uid": "{B}", "server": "server1", "name": "Bob"}]])"},
    {"referral_as_other", false, R"([["referral/ANNCODE/data", {"val": 1, "owner": "{B}"}]])"},
    // Grow past the budget.
    {"chat_line_too_big", false, R"([["chat/k4", {"msg": "x", "uid": "{A}", "pic": 2, "frame": "{BIG}"}]])"},
    {"chat_msg_too_long", false, R"([["chat/k4", {"msg": "{LONG}", "uid": "{A}"}]])"},
    {"own_tree_too_big", false, R"([["serverXs/server1/users/{A}/junk", "{HUGE}"]])"},
    {"room_too_big", false, R"([["lair/rooms/{A}/chat/k9", {"msg": "x", "uid": "{A}", "frame": "{BIGGER}"}]])"},
    // Control bytes and markup-free text.
    {"chat_control_bytes", false, R"([["chat/k4", {"msg": "Ann: \u001b[2J", "uid": "{A}"}]])"},
    {"guildchat_bell", false, R"([["guildchat/Owls/k4", {"msg": "Ann: \u0007", "uid": "{A}"}]])"},
    {"guild_name_control", false,
     R"([["guilds/guild/Wo\u001b[2Jlves", {"type": 0, "disc": "new", "members": {"{A}server1": {"pos": "Leader", "uid": "{A}", "server": "server1", "name": "Ann"}}}]])"},
    {"guild_name_too_long", false,
     R"([["guilds/guild/AVeryLongGuildNameIndeed", {"type": 0, "disc": "new", "members": {"{A}server1": {"pos": "Leader", "uid": "{A}", "server": "server1", "name": "Ann"}}}]])"},
    {"referral_code_control", false, R"([["referral/AB\u0007C/data", {"val": 1, "owner": "{A}"}]])"},
    {"guild_text_control", false, R"([["guilds/guild/Owls/disc", "a\u0001b"]])"},
    {"member_name_control", false,
     R"([["guilds/guild/Wolves/members/{A}server1", {"pos": "member", "uid": "{A}", "server": "server1", "name": "\u001b[31mAnn"}]])"},
    // Write a child the game never writes.
    {"chat_extra_child", false, R"([["chat/k4", {"msg": "hi", "uid": "{A}", "color": "red"}]])"},
    {"guild_extra_child", false, R"([["guilds/guild/Owls/bank", 1000000]])"},
    {"member_extra_child", false, R"([["guilds/guild/Owls/members/{A}server1/admin", true]])"},
    {"arena_extra_child", false, R"([["serverXs/server1/sarena/3/vip", 99]])"},
    {"arena_place_out_of_range", false, R"([["serverXs/server1/sarena/51", {"uid": "{A}", "name": "Ann"}]])"},
    {"referral_extra_child", false, R"([["referral/CIDCODE/refs/0/bonus", 1]])"},
    {"lair_drop_extra", false, R"([["lair/rewards/{A}", {"winner": "cid", "reward": 3, "gems": 500}]])"},
};

// Replaces every occurrence of a non-empty text. The search resumes behind the inserted text, so a
// replacement that contains the searched text is not expanded again and the loop ends. With "{A}"
// to "u7", "{A}server1" becomes "u7server1" and the search goes on at index 2. An empty search
// text would match at every position and must not be passed.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

// Runs one server per store with three connections of different standing: the operator's, which
// seeds and reads past the rules, Ann's, which is signed in and makes the writes under test, and a
// guest's, which never signs in. Bob exists only as an account whose uid the world and the cases
// refer to.
class SharedNodeRules : public ::testing::TestWithParam<std::string> {
protected:
    // A failed assertion in here makes the test framework skip the test body but still run
    // TearDown, which therefore has to cope with pointers that were never set.
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "gm-rulestable-XXXXXX").string();
        // mkdtemp overwrites the trailing X characters in place, so it needs a writable buffer
        // that ends in exactly six of them. The directory is unique to this run, which keeps
        // parallel runs apart.
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        dir = tmpl;
        ServerOptions o;
        o.dataDir = dir;
        // Port 0 lets the system pick a free port, so the clients below have to ask the server
        // which one it got.
        o.listen = "127.0.0.1:0";
        o.rulesFile = test::dataDir() + "/rules.json";
        o.log = [](const std::string&) {};
        o.auth.minimalCost = true;
        // Any other parameter leaves the store option at its default and keeps the data in the
        // directory above. The macro supplies the url used on the next line.
        if (GetParam() == "postgres") {
            GM_PG_DATABASE(url);
            o.store = url;
        }
        std::string error;
        server = Server::create(o, &error);
        ASSERT_TRUE(server) << error;
        server->start();
        op = std::make_unique<test::WsClient>(server->port());
        ann = std::make_unique<test::WsClient>(server->port());
        guest = std::make_unique<test::WsClient>(server->port());
        ASSERT_EQ(guest->hello()["ok"], true);
        ASSERT_EQ(op->hello()["ok"], true);
        ASSERT_EQ(ann->hello()["ok"], true);
        std::string key;
        // The key is the first line of a file in the server's data directory, so this can run only
        // after the server has been created there. From the accepted answer on, this connection is
        // no longer bound by the rules.
        std::getline(std::ifstream(dir / "operator.key"), key);
        ASSERT_EQ(op->ask({{"id", 1}, {"op", "operator"}, {"key", key}})["ok"], true);
        // Creating the account also signs this connection in, so whatever is asked on it later is
        // asked as Ann.
        json a = ann->ask({{"id", 1}, {"op", "createAccount"}, {"email", "ann@x.io"}, {"password", "secret1"}});
        // This connection closes when SetUp returns. Bob makes no request of his own later, only
        // his uid is kept.
        test::WsClient bob(server->port());
        bob.hello();
        json b = bob.ask({{"id", 1}, {"op", "createAccount"}, {"email", "bob@x.io"}, {"password", "secret1"}});
        ASSERT_EQ(a["ok"], true) << a.dump();
        ASSERT_EQ(b["ok"], true) << b.dump();
        // The uids are handed out by the server and differ from run to run, which is why the world
        // and the cases carry placeholders. Nothing may be filled in before this point.
        A = a["uid"];
        B = b["uid"];
    }
    void TearDown() override {
        // The clients go before the server they are connected to, and the directory goes last
        // because the server keeps its files there. The error code keeps a failed removal from
        // throwing out of TearDown.
        op.reset();
        ann.reset();
        guest.reset();
        server.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Works on the text before it is parsed, so placeholders inside keys, such as "{A}server1",
    // are filled as well as those in values. Both uids must be known by now.
    std::string fill(const std::string& s) const {
        std::string out = replaced(replaced(s, "{A}", A), "{B}", B);
        // The closing brace belongs to the searched text, so "{BIG}" does not match inside
        // "{BIGGER}" and the order of these replacements does not matter. The long fillers are
        // built here so that the table stays readable; the rows that use them all expect a
        // refusal.
        out = replaced(out, "{BIGGER}", std::string(17000, 'x'));
        out = replaced(out, "{BIG}", std::string(3000, 'x'));
        out = replaced(out, "{LONG}", std::string(301, 'x'));
        return replaced(out, "{HUGE}", std::string(600000, 'x'));
    }
    // The world as seeded, whole again (each top node replaced, in one write).
    void seed(const json& world) {
        // Replacing a top node drops whatever a case added below it, for example chat/k2 after
        // chat_own_line. A top node that the world does not name would keep its leftovers, so a
        // case that writes under a new one needs that node in the world too. A failed assertion
        // here returns from this method only; the test goes on, and its failure state then forces
        // a new seed before each later case.
        json writes = json::array();
        for (auto it = world.begin(); it != world.end(); ++it) writes.push_back({{"path", it.key()}, {"value", *it}});
        const json a = op->ask({{"id", ++id}, {"op", "update"}, {"writes", writes}});
        ASSERT_EQ(a["ok"], true) << a.dump().substr(0, 300);
    }
    json valueAt(const std::string& path) {
        json r = op->ask({{"id", ++id}, {"op", "get"}, {"path", path}});
        // An answer without a value reads as null, the same as a node that holds nothing. That
        // lets a removed node be compared with a written null.
        return r.value("value", json());
    }

    fs::path dir;
    std::unique_ptr<Server> server;
    std::unique_ptr<test::WsClient> op, ann, guest;
    std::string A, B;
    // Request ids are drawn from one counter for all three connections, starting above the 1 that
    // SetUp used.
    int64_t id = 10;
};

// A json value as the store keeps it: no nulls, no empty objects.
json tidy(json v) {
    // Numbers, strings, null and arrays come back unchanged; array elements are not looked into.
    if (!v.is_object()) return v;
    json out = json::object();
    for (auto it = v.begin(); it != v.end(); ++it) {
        // Children are tidied first, so emptiness travels upwards: {"a": null, "b": {}} loses both
        // children, ends up empty and becomes null itself. Checking for null before the recursion
        // would keep "b" as an empty object.
        json k = tidy(*it);
        if (!k.is_null()) out[it.key()] = std::move(k);
    }
    return out.empty() ? json() : out;
}

// Refused by the rules, or earlier for a path no node may have.
bool refusal(const json& answer) {
    const std::string code = answer.value("code", std::string());
    // The default of true means that an answer without an "ok" field does not count as a refusal.
    // Any other error code fails too, so a request turned down for an unrelated reason, such as a
    // malformed message, cannot pass for the rules at work.
    return answer.value("ok", true) == false && (code == "denied" || code == "bad-path");
}

// Each case goes through the same steps: restore the world if needed, send the write as the guest,
// send it as Ann, then compare each written path with what the store holds. The expectations
// inside the loop are mostly non-fatal, so one failing row does not hide the results of those
// after it.
TEST_P(SharedNodeRules, TheGamesWritesPassAndAnAttackersAreRefused) {
    const json world = json::parse(fill(kWorld));
    // Tells whether the store still equals the seeded world, which saves a seed after a refused
    // case. For example, raid_force_by_guest follows an allowed case and is seeded for, while
    // raid_other_seat_renamed right after it reuses the same world.
    bool whole = false;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (!whole) seed(world);
        // With exceptions off, malformed text gives a discarded value instead of throwing. The
        // check below then stops the test and prints the row's text.
        const json writes = json::parse(fill(c.writes), nullptr, false);
        ASSERT_TRUE(writes.is_array() && !writes.empty()) << c.writes;
        json req{{"id", ++id}};
        // A single write goes out as a set and several go out together as one update, so the rules
        // judge them as one change. A swap of two arena places needs this, since either half alone
        // would put one player on two places.
        if (writes.size() == 1) {
            req["op"] = "set";
            req["path"] = writes[0][0];
            req["value"] = writes[0][1];
        } else {
            req["op"] = "update";
            req["writes"] = json::array();
            for (const auto& w : writes) req["writes"].push_back({{"path", w[0]}, {"value", w[1]}});
        }
        // Nobody writes a shared node without signing in.
        const json guestAnswer = guest->ask(req);
        // The guest asks before Ann, while the world is still as seeded. This holds for allowed
        // rows as well: the very write that passes for Ann has to be refused without a sign-in.
        EXPECT_TRUE(refusal(guestAnswer)) << "signed out: " << guestAnswer.dump().substr(0, 300);
        req["id"] = ++id;
        const json answer = ann->ask(req);
        // Here a missing "ok" counts as false, the opposite default to the one in refusal. An
        // answer with no verdict therefore fails an allowed row here and a refused row at the
        // stricter check below.
        EXPECT_EQ(answer.value("ok", false), c.allowed) << answer.dump().substr(0, 300);
        if (!c.allowed) {
            EXPECT_TRUE(refusal(answer)) << answer.dump().substr(0, 300);
        }
        // What the store holds, read past every rule.
        for (const auto& w : writes) {
            const std::string path = w[0];
            // Walks a copy of the seeded world down the path to find what stood there before the
            // case. A segment that does not exist turns the value into null and it stays null for
            // the rest: chat/k4/x would give null from k4 on.
            json was = world;
            for (size_t start = 0;;) {
                const size_t slash = path.find('/', start);
                // On the last segment no slash is found and the length becomes a huge number,
                // which substr cuts off at the end of the string.
                const std::string seg = path.substr(start, slash - start);
                // The conditional yields a copy of the child, so the parent can be overwritten by
                // it in the same statement.
                was = was.is_object() && was.contains(seg) ? was[seg] : json();
                if (slash == std::string::npos) break;
                start = slash + 1;
            }
            // A written value is tidied because the store drops nulls and empty objects. The old
            // value is compared as it stands, so the seeded world must not contain either. Each
            // path is checked against its own write alone, so the writes of an allowed row must
            // not lie one beneath another. For a refused update, every path has to show its old
            // value, which proves that no part of it was applied.
            const json expected = c.allowed ? tidy(w[1]) : was;
            const json now = valueAt(path);
            EXPECT_EQ(now, expected) << path;
        }
        // Refused writes seen to leave their nodes as they stood leave the world whole.
        whole = !c.allowed && !HasFailure();
    }
}

// The parameter doubles as the test name's suffix, so it may hold only letters, digits and
// underscores. SetUp compares it with "postgres" literally; a misspelt name would quietly run on
// the embedded store.
INSTANTIATE_TEST_SUITE_P(Stores, SharedNodeRules, ::testing::Values("embedded", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace gm
