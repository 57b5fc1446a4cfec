#include "server/rules.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testpaths.h"

namespace gm {
namespace {

std::vector<std::string> split(const std::string& p) {
    std::vector<std::string> out;
    EXPECT_FALSE(splitPath(p, out)) << p;
    return out;
}

// The shipped rules, as the game's players meet them.
TEST(AccessRules, ShippedRulesLetPlayersWriteTheirOwnRecordsAndTheSharedNodesOnly) {
    std::string error;
    auto rules = Rules::load(test::dataDir() + "/rules.json", &error);
    ASSERT_TRUE(rules) << error;
    const Caller ann{"uidAnn", false}, nobody{}, op{"", true};
    struct Case {
        const char* path;
        Json value;
        bool read, write;   // for Ann
    };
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
        EXPECT_EQ(!rules->checkWrite(p, c.value, {}, ann), c.write);
        EXPECT_TRUE(rules->checkWrite(p, c.value, {}, nobody)) << "signed out: nothing";
        EXPECT_FALSE(rules->checkWrite(p, c.value, {}, op)) << "the operator: everything";
    }
}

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
    EXPECT_FALSE(rules->checkWrite(split("room"), Json{{"r1", {{"owner", {{"bob", 1}}}, {"size", 3}}}}, existing, ann));
    EXPECT_FALSE(rules->checkWrite(split("room"), Json{{"r1", {{"owner", {{"bob", 1}, {"ann", 1}}}, {"size", 3}}}},
                                   existing, ann));
    EXPECT_TRUE(rules->checkWrite(split("room"), Json{{"r1", {{"owner", {{"bob", 1}}}, {"size", 9}}}}, existing, ann))
        << "the value check applies inside a larger write";
}

TEST(AccessRules, ABadFileNamesTheLineThatIsWrong) {
    struct Case {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {"{\"rules\": [\n  {\"path\": \"a\", \"read\": \"signed-in\"},\n  {\"path\": \"b\", \"write\": \"owners\"}\n]}", "t:3:"},
        {"{\"rules\": [\n  {\"path\": \"a\"},\n\n  {\"path\": \"a.b\"}\n]}", "t:4:"},
        {"{\"rules\": [\n  {\"path\": \"a\",\n   \"read\": }\n]}", "t:3:"},
        {"{\"rules\": [\n  {\"path\": \"a\"},\n  {\"path\": \"a\", \"colour\": 1}]}", "t:3:"},
        {"{\"rules\": [{\"path\": \"a\", \"value\": {\"kind\": \"text\", \"min\": 1}}]}", "t:1:"},
        {"{\"rules\": [\n  {\"path\": \"a\", \"value\": {\"kind\": \"number\", \"max\": 5e99999}}]}", "t:2:"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Rules::parse(c.text, "t", &error)) << c.text;
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    }
}

TEST(AccessRules, TheServerDoesNotStartOnABadRulesFile) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "gravenmoor-rules-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    std::ofstream(dir / "rules.json") << "{\"rules\": [\n  {\"path\": \"a\", \"read\": \"signed-in\"},\n  {\"path\": \"b\", \"read\": \"everyone\"}\n]}\n";
    const std::string cmd = test::binDir() + "/gravenmoor-server --data " + (dir / "srv").string() +
                            " --listen 127.0.0.1:0 --rules " + (dir / "rules.json").string() + " >/dev/null 2>" +
                            (dir / "err.txt").string();
    const int rc = std::system(cmd.c_str());
    std::stringstream err;
    err << std::ifstream(dir / "err.txt").rdbuf();
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1) << err.str();
    EXPECT_NE(err.str().find("rules.json:3: \"read\" unknown role \"everyone\""), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(dir / "srv" / "database.sqlite")) << "stopped before it held the folder";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gm
