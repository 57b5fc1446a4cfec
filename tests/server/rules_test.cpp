/*
 * Tests the access rules by loading or parsing a rules text into a Rules object and asking it
 * whether a given caller may read or write a given path. checkRead, checkWrite and checkWrites
 * give a result that is true when the access is refused, so EXPECT_FALSE here means allowed and
 * the tables negate the result before comparing. Paths go through split, and stored data reaches
 * the rules as a reader function that returns null for a missing node. The last tests cover rules
 * texts that must be rejected, first through parse and then by starting the server program on such
 * a file.
 */
#include "server/rules.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "programrun.h"
#include "testpaths.h"

namespace gm {
namespace {

std::vector<std::string> split(const std::string& p) {
    std::vector<std::string> out;
    // splitPath also returns true for failure. This is EXPECT and not ASSERT because a fatal
    // assertion needs a function returning void.
    EXPECT_FALSE(splitPath(p, out)) << p;
    return out;
}

// The shipped rules, as the game's players meet them.
TEST(AccessRules, ShippedRulesLetPlayersWriteTheirOwnRecordsAndTheSharedNodesOnly) {
    std::string error;
    auto rules = Rules::load(test::dataDir() + "/rules.json", &error);
    // Stops here on a failed load, since the lines below dereference rules; the loader's message
    // is printed as the reason.
    ASSERT_TRUE(rules) << error;
    const Caller ann{"uidAnn", false}, nobody{}, op{"", true};
    struct Case {
        const char* path;
        Json value;
        bool read, write;   // for Ann
    };
    // Several rows pair a path Ann may write with a value she may not. Her level record takes a
    // number under value, but the text "twelve" is refused on the same node, and a chat message of
    // 301 characters is refused where "hi" passes. A refused write there comes from the value, not
    // from the caller.
    const std::vector<Case> cases = {
        {"serverXs/server3/users/uidAnn/gold", 5, true, true},
        {"serverXs/server3/users/uidBob/gold", 5, false, false},
        {"serverXs/server3/users", Json(), false, false},
        {"serverXs/server3/playerdata/uidBob/forshow/name", "x", true, false},
        {"serverXs/server3/playerdata/uidAnn/forshow/name", "Ann", true, true},
        {"serverXs/server3/level/uidAnn", Json{{"value", 12}, {"name", "Ann"}}, true, true},
        {"serverXs/server3/level/uidAnn/value", "twelve", true, false},
        {"serverXs/server3/level/uidBob/value", 1, true, false},
        {"serverXs/server3/level", Json(), true, false},
        {"globalchat/globalchat-en/260307090502", Json{{"msg", "hi"}, {"uid", "uidAnn"}}, true, true},
        {"globalchat/globalchat-en/260307090502/msg", std::string(301, 'x'), true, false},
        {"globalchat/globalchat-en", Json(), true, false},
        {"appdata/state", 1, true, false},
        {"ban/device1", true, true, false},
        {"giftcodes/codes/FREE", 1, true, false},
        {"serverXs/server3/race/data", Json{{"month", 3}}, true, false},
        {"serverXs/server3/race/level/uidAnn/value", 4, true, true},
        {"lang/uidAnn", 3, true, true},
        {"lang/uidBob", 3, false, false},
        {"nowhere/x", 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto p = split(c.path);
        EXPECT_EQ(!rules->checkRead(p, ann), c.read);
        // The reader is left as {}, so these outcomes must hold without stored data. The same path
        // and value are then tried for two more callers, whose answers do not depend on the row.
        EXPECT_EQ(!rules->checkWrite(p, c.value, {}, ann), c.write);
        EXPECT_TRUE(rules->checkWrite(p, c.value, {}, nobody)) << "signed out: nothing";
        EXPECT_FALSE(rules->checkWrite(p, c.value, {}, op)) << "the operator: everything";
    }
}

// A write to a node high in the tree is judged as the set of nodes it changes below, so broad
// write permission on room cannot be used to get round the owner rule or the size range deeper
// down.
TEST(AccessRules, WritesAboveARuleAreCheckedAgainstEveryNodeTheyChange) {
    std::string error;
    auto rules = Rules::parse(R"({"rules": [
        {"path": "room", "read": "signed-in", "write": "signed-in"},
        {"path": "room/$id/owner/$uid", "write": "owner"},
        {"path": "room/$id/size", "value": {"kind": "number", "min": 1, "max": 4}}
    ]})", "t", &error);
    ASSERT_TRUE(rules) << error;
    const Caller ann{"ann"};
    const Json stored = Json{{"room", {{"r1", {{"owner", {{"bob", 1}}}, {"size", 2}}}}}};
    // Walks the stored tree one segment at a time. A path that runs through a scalar or a missing
    // key ends in null instead of indexing something that is not there. It captures stored by
    // reference, so it must not outlive this test.
    const Rules::Read existing = [&](const std::vector<std::string>& p) {
        const Json* j = &stored;
        for (const auto& s : p) {
            if (!j->is_object() || !j->contains(s)) return Json();
            j = &(*j)[s];
        }
        return *j;
    };
    // Replacing the room removes bob's node: refused; keeping it as it was is fine.
    EXPECT_TRUE(rules->checkWrite(split("room"), Json{{"r1", {{"size", 3}}}}, existing, ann));
    // Bob's node is sent back with the same value 1, so it does not count as changed and Ann needs
    // no right to it; only size goes from 2 to 3, inside the range 1 to 4.
    EXPECT_FALSE(rules->checkWrite(split("room"), Json{{"r1", {{"owner", {{"bob", 1}}}, {"size", 3}}}}, existing, ann));
    // The one owner node that changes is Ann's own, which the owner role lets her add.
    EXPECT_FALSE(rules->checkWrite(split("room"), Json{{"r1", {{"owner", {{"bob", 1}, {"ann", 1}}}, {"size", 3}}}},
                                   existing, ann));
    EXPECT_TRUE(rules->checkWrite(split("room"), Json{{"r1", {{"owner", {{"bob", 1}}}, {"size", 9}}}}, existing, ann))
        << "the value check applies inside a larger write";
}

// A stored world for rules that read the data.
Rules::Read from(const Json& world) {
    // Captures the world by value, because callers pass temporaries such as from(Json{...}) that
    // are gone by the time the rules call the reader.
    return [world](const std::vector<std::string>& p) {
        const Json* j = &world;
        for (const auto& s : p) {
            if (!j->is_object() || !j->contains(s)) return Json();
            j = &(*j)[s];
        }
        return *j;
    };
}

// Covers conditions written as expressions: a shared definition, the stored node, the node as it
// would be after the write, validation and size budgets.
TEST(AccessRules, ConditionsDecideByTheCallerTheStoredAndTheNewValueAndOtherNodes) {
    std::string error;
    // The raw string needs the J delimiter: conditions such as plain() put a closing parenthesis
    // right before a quote, which would end an undelimited raw string early. The name host is
    // defined once and uses $room, which is bound by the path of the rule that mentions it.
    auto rules = Rules::parse(R"J({
  "define": {"host": "root.child('rooms', $room, 'host') == auth.uid"},
  "rules": [
    {"path": "rooms/$room", "read": "signed-in", "write": "host || (!data.exists() && newData.child('host') == auth.uid)"},
    {"path": "rooms/$room/seats/$uid", "write": "$uid == auth.uid || (host && !newData.exists())",
     "validate": "newData.hasOnly('name') && newData.child('name').isText() && newData.child('name').plain()"},
    {"path": "rooms/$room/size", "write": "host", "validate": "newData.isWhole() && newData.val() >= 1 && newData.val() <= 4"},
    {"path": "log/$key", "write": "newData.child('by') == auth.uid", "budget": 40}
  ]})J", "t", &error);
    ASSERT_TRUE(rules) << error;
    const Json world = Json{{"rooms", {{"r1", {{"host", "ann"}, {"seats", {{"bob", {{"name", "Bob"}}}}}}}}}};
    const auto stored = from(world);
    const Caller ann{"ann"}, bob{"bob"}, cid{"cid"}, nobody{};
    struct Case {
        const char* what;
        const Caller* who;
        std::vector<DbWrite> writes;
        bool allowed;
    };
    // In the stored world Ann hosts r1 and Bob has a seat. Removing Bob's seat must pass although
    // a removed value has no name that could satisfy validate. The signed-out row sends a null
    // host, so it would catch a missing uid comparing equal to null. In the last row the text
    // alone is 40 long, so the other child takes the node past its budget of 40.
    const std::vector<Case> cases = {
        {"a new room names its host", &cid, {{split("rooms/r2"), Json{{"host", "cid"}}}}, true},
        {"nor for another host", &cid, {{split("rooms/r2"), Json{{"host", "ann"}}}}, false},
        {"the host changes the size", &ann, {{split("rooms/r1/size"), 3}}, true},
        {"a guest does not", &bob, {{split("rooms/r1/size"), 3}}, false},
        {"the size stays in range", &ann, {{split("rooms/r1/size"), 9}}, false},
        {"a whole size", &ann, {{split("rooms/r1/size"), 2.5}}, false},
        {"own seat", &cid, {{split("rooms/r1/seats/cid"), Json{{"name", "Cid"}}}}, true},
        {"another's seat", &cid, {{split("rooms/r1/seats/bob"), Json{{"name", "Cid"}}}}, false},
        {"the host removes a seat", &ann, {{split("rooms/r1/seats/bob"), nullptr}}, true},
        {"but never fills one", &ann, {{split("rooms/r1/seats/bob"), Json{{"name", "X"}}}}, false},
        {"no control bytes", &cid, {{split("rooms/r1/seats/cid"), Json{{"name", "C\x1b[2J"}}}}, false},
        {"no other children", &cid, {{split("rooms/r1/seats/cid"), Json{{"name", "C"}, {"vip", 1}}}}, false},
        {"signed out", &nobody, {{split("rooms/r3"), Json{{"host", nullptr}}}}, false},
        // The rules see every write of one request: the host handing over and leaving.
        {"one step", &ann, {{split("rooms/r1/host"), "bob"}, {split("rooms/r1/seats/ann"), nullptr}}, true},
        {"a line within its budget", &bob, {{split("log/k1"), Json{{"by", "bob"}, {"t", "hi"}}}}, true},
        {"past it", &bob, {{split("log/k1"), Json{{"by", "bob"}, {"t", std::string(40, 'x')}}}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(!rules->checkWrites(c.writes, stored, *c.who), c.allowed);
    }
    // A node already past its budget may still shrink.
    const auto big = from(Json{{"log", {{"k1", {{"by", "bob"}, {"t", std::string(60, 'x')}}}}}});
    // The write touches only the child t, yet the rule sits on log/$key. Its condition needs by,
    // which the write does not send, so newData has to be the stored node with the write merged
    // in, and the budget is measured on that whole node too.
    EXPECT_FALSE(rules->checkWrite(split("log/k1/t"), "short", big, bob));
    EXPECT_TRUE(rules->checkWrite(split("log/k1/t"), std::string(61, 'x'), big, bob)) << "grows past it";
}

// Reading a parent must not reveal children the caller could not read alone. Ann may read n1,
// addressed to her, but not n2, so the whole list is refused to her; Bob wrote both notes and gets
// it.
TEST(AccessRules, AReadConditionIsDecidedForEveryNodeTheReadReturns) {
    std::string error;
    auto rules = Rules::parse(R"J({"rules": [
    {"path": "notes", "read": "signed-in", "write": "none"},
    {"path": "notes/$k", "read": "data.child('to') == auth.uid || data.child('by') == auth.uid"}
    ]})J", "t", &error);
    ASSERT_TRUE(rules) << error;
    const auto stored = from(Json{{"notes", {{"n1", {{"to", "ann"}, {"by", "bob"}}}, {"n2", {{"to", "bob"}, {"by", "bob"}}}}}});
    const Caller ann{"ann"}, bob{"bob"};
    EXPECT_FALSE(rules->checkRead(split("notes/n1"), ann, stored));
    EXPECT_TRUE(rules->checkRead(split("notes/n2"), ann, stored));
    EXPECT_TRUE(rules->checkRead(split("notes"), ann, stored)) << "it holds a note she may not read";
    EXPECT_FALSE(rules->checkRead(split("notes"), bob, stored));
    EXPECT_TRUE(rules->checkRead(split("notes"), Caller{}, stored));
}

// An expression that cannot be evaluated is a third outcome besides true and false. Treating it as
// plain false would let a negation turn an error into permission.
TEST(AccessRules, ConditionsFailClosed) {
    std::string error;
    auto rules = Rules::parse(R"J({"rules": [
    {"path": "a/$k", "write": "!(data.child('n').length() > 3)"},
    {"path": "b/$k", "write": "data.child('n').length() > 3 || newData.val() == 1"},
    {"path": "c/$k", "write": "$k.number() > 5 && newData.exists()"}
    ]})J", "t", &error);
    ASSERT_TRUE(rules) << error;
    // Both n values are the number 5, so length() has no text to measure in either rule.
    const auto stored = from(Json{{"a", {{"x", {{"n", 5}}}}}, {"b", {{"x", {{"n", 5}}}}}});
    const Caller ann{"ann"};
    // length() of a number fails; its negation does not turn into a yes.
    EXPECT_TRUE(rules->checkWrite(split("a/x"), 1, stored, ann));
    // A side that fails decides nothing: the other side still can.
    EXPECT_FALSE(rules->checkWrite(split("b/x"), 1, stored, ann));
    // The left side still fails and now 2 == 1 is false, so nothing grants the write.
    EXPECT_TRUE(rules->checkWrite(split("b/x"), 2, stored, ann));
    EXPECT_FALSE(rules->checkWrite(split("c/9"), 1, stored, ann));
    EXPECT_TRUE(rules->checkWrite(split("c/2"), 1, stored, ann));
    // The key "nine" has no number, so the comparison fails; 9 passes and 2 is simply too small.
    EXPECT_TRUE(rules->checkWrite(split("c/nine"), 1, stored, ann));
}

// Every window the game reads whole stays below the client's message limit.
TEST(AccessRules, NoWindowTheGameReadsCanPassTheMessageLimit) {
    std::string error;
    auto rules = Rules::load(test::dataDir() + "/rules.json", &error);
    ASSERT_TRUE(rules) << error;
    struct Window {
        const char* node;   // a node read, or the pattern of the rows of a window
        size_t rows;        // 1: the node whole
    };
    const Window windows[] = {
        {"serverXs/s/users/u", 1},          {"serverXs/s/playerdata/u", 1}, {"serverXs/s/sarena", 1},
        {"guilds/guild/g", 1},              {"guilds/recommended", 1},      {"guilds/requests/g", 1},
        {"lair/rooms", 1},                  {"worldraid/rooms", 1},         {"referral/c", 1},
        {"chat/k", 20},                     {"globalchat/en/k", 20},        {"guildchat/g/k", 20},
        {"guildboss/p/attacked/g", 1},      {"guildwar/defenselist/g", 1},  {"guildwar/counter/m/g", 1},
        {"guildwar/data/g/d", 20},          {"serverXs/s/level/u", 100},    {"serverXs/s/power/u", 100},
        {"serverXs/s/idle/u", 100},         {"serverXs/s/tower/u", 100},    {"worldboss/w/u", 100},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.node);
        const auto budget = rules->budgetOf(split(w.node));
        // A node without a budget has no upper bound on its size, so it fails the test outright;
        // stopping here also keeps the next line from dereferencing an empty optional.
        ASSERT_TRUE(budget.has_value()) << "no budget";
        // Takes the worst case, with each row at its full budget and 4096 added, and requires less
        // than 1048576. A window of 20 rows therefore allows a budget of at most 52223 per row,
        // and one of 100 rows at most 10444. Raising a budget in the rules file or a row count
        // here can break this.
        EXPECT_LT(*budget * w.rows + 4096, size_t(1) << 20);
    }
}

TEST(AccessRules, ABadFileNamesTheLineThatIsWrong) {
    struct Case {
        const char* text;
        const char* where;
    };
    // Lines count from 1 and blank lines count too, as the second row shows. The errors range from
    // broken JSON to unknown roles, keys and functions, a number too large to hold, a $ name the
    // path does not bind, and a definition that takes the name data. The row with the unfinished
    // definition has no rules at all, so definitions are checked even when nothing uses them.
    const Case cases[] = {
        {"{\"rules\": [\n  {\"path\": \"a\", \"read\": \"signed-in\"},\n  {\"path\": \"b\", \"write\": \"owners\"}\n]}", "t:3:"},
        {"{\"rules\": [\n  {\"path\": \"a\"},\n\n  {\"path\": \"a.b\"}\n]}", "t:4:"},
        {"{\"rules\": [\n  {\"path\": \"a\",\n   \"read\": }\n]}", "t:3:"},
        {"{\"rules\": [\n  {\"path\": \"a\"},\n  {\"path\": \"a\", \"colour\": 1}]}", "t:3:"},
        {"{\"rules\": [{\"path\": \"a\", \"value\": {\"kind\": \"text\", \"min\": 1}}]}", "t:1:"},
        {"{\"rules\": [\n  {\"path\": \"a\", \"value\": {\"kind\": \"number\", \"max\": 5e99999}}]}", "t:2:"},
        {"{\"rules\": [\n  {\"path\": \"a\"},\n  {\"path\": \"b\", \"write\": \"auth.uid == \"}]}", "t:3:"},
        {"{\"rules\": [\n  {\"path\": \"a/$x\", \"write\": \"$y == auth.uid\"}]}", "t:2:"},
        {"{\"rules\": [\n\n  {\"path\": \"a\", \"validate\": \"newData.colour()\"}]}", "t:3:"},
        {"{\"rules\": [\n  {\"path\": \"a\", \"budget\": 0}]}", "t:2:"},
        {"{\"define\": {\n  \"ok\": \"true\",\n  \"bad\": \"ok &&\"},\n \"rules\": []}", "t:3:"},
        {"{\"define\": {\"data\": \"true\"}, \"rules\": []}", "t:1:"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a message left by an earlier row cannot satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(Rules::parse(c.text, "t", &error)) << c.text;
        // rfind with position 0 can only match at the start, so this is a prefix test: the message
        // must begin with the source name and line.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    }
}

TEST(AccessRules, TheServerDoesNotStartOnABadRulesFile) {
    namespace fs = std::filesystem;
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable
    // string, and dir may only be built from it after the call.
    std::string tmpl = (fs::temp_directory_path() / "gravenmoor-rules-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // server is started.
    std::ofstream(dir / "rules.json") << "{\"rules\": [\n  {\"path\": \"a\", \"read\": \"signed-in\"},\n  {\"path\": \"b\", \"read\": \"everyone\"}\n]}\n";
    // Port 0 lets the system choose a free port, so a server that did start by mistake would not
    // collide with another one.
    const int rc = test::runProgram({{test::binDir() + "/gravenmoor-server", "--data", (dir / "srv").string(), "--listen",
                                      "127.0.0.1:0", "--rules", (dir / "rules.json").string()},
                                     {},
                                     {},
                                     dir / "err.txt"});
    std::stringstream err;
    err << std::ifstream(dir / "err.txt").rdbuf();
    EXPECT_EQ(rc, 1) << err.str();
    // Searched for anywhere in the output, because the directory part of the path comes before the
    // file name.
    EXPECT_NE(err.str().find("rules.json:3: \"read\" unknown role \"everyone\""), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(dir / "srv" / "database.sqlite")) << "stopped before it held the folder";
    // The checks after the run are EXPECTs, so a failure there still reaches this removal of the
    // temporary folder.
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gm
