// libFuzzer target: the server's message parser and access-rules checker on any bytes, and
// the quick JSON reader against the careful one.
// The first byte picks what the rest is: a client message (then checked against the
// shipped rules as a signed-in player would be), a server message as the client reads
// it, or a rules file.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/json_read.h"
#include "platform/json_text.h"
#include "platform/wire.h"
#include "server/rules.h"

namespace {

const gm::Rules& shippedRules() {
    static std::unique_ptr<gm::Rules> rules = [] {
        std::ifstream in(GM_RULES_FILE);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto r = gm::Rules::parse(text.str(), "rules.json", &error);
        if (!r) abort();
        return r;
    }();
    return *rules;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // The quick reader of messages reads a text as the careful one does, or leaves it.
    if (auto quick = gm::readJsonStrictlyQuickly(text, 8)) {
        gm::Json careful;
        if (gm::readJsonTextCarefully(text, 8, careful) || quick->dump() != careful.dump()) abort();
    }
    const gm::Caller who{"uidAnn", false};
    switch (data[0] % 3) {
        case 0: {
            gm::wire::Request req;
            if (gm::wire::parseRequest(text, req)) return 0;
            const gm::Rules& rules = shippedRules();
            // A small stored world for the rules that look at the data.
            static const gm::Json world = gm::Json::parse(R"({
                "guilds": {"guild": {"g1": {"members": {"uidAnnserver1": {"uid": "uidAnn", "pos": "Leader", "server": "server1"}}}}},
                "lair": {"rooms": {"uidAnn": {"uidAnn": {"name": "Ann"}}}},
                "chat": {"1": {"uid": "uidBob", "msg": "hi"}}})");
            auto stored = [&](const std::vector<std::string>& p) {
                const gm::Json* j = &world;
                for (const auto& s : p) {
                    if (!j->is_object() || !j->contains(s)) return gm::Json();
                    j = &(*j)[s];
                }
                return *j;
            };
            if (req.op == "get" || req.op == "listen") (void)rules.checkRead(req.path, who, stored);
            if (req.op == "set" || req.op == "cas") (void)rules.checkWrite(req.path, req.value, stored, who);
            if (!req.writes.empty()) (void)rules.checkWrites(req.writes, stored, who);
            if (req.query) (void)gm::wire::queryJson(*req.query);
            break;
        }
        case 1: {
            const auto m = gm::wire::parseServerMessage(text);
            (void)gm::wire::snapshotFrom(m.body, "k").json();
            break;
        }
        default: {
            std::string error;
            if (auto rules = gm::Rules::parse(text, "fuzz", &error)) {
                std::vector<std::string> path{"serverXs", "s1", "users", "uidAnn", "gold"};
                const gm::Json stored = gm::Json{{"a", {{"b", "c"}}}};
                auto read = [&](const std::vector<std::string>&) { return stored; };
                (void)rules->checkRead(path, who, read);
                (void)rules->checkWrite(path, gm::Json{{"a", 1}}, read, who);
                (void)rules->checkWrite({"serverXs", "s1"}, gm::Json{{"users", {{"uidAnn", 1}}}}, read, who);
            }
            break;
        }
    }
    return 0;
}
