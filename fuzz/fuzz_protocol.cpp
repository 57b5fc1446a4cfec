// libFuzzer target: the server's message parser and access-rules checker on any bytes.
// The first byte picks what the rest is: a client message (then checked against the
// shipped rules as a signed-in player would be), a server message as the client reads
// it, or a rules file.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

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
    const gm::Caller who{"uidAnn", false};
    switch (data[0] % 3) {
        case 0: {
            gm::wire::Request req;
            if (gm::wire::parseRequest(text, req)) return 0;
            const gm::Rules& rules = shippedRules();
            const gm::Json stored = gm::Json{{"r1", {{"owner", {{"bob", 1}}}}}};
            auto existing = [&] { return stored; };
            if (req.op == "get" || req.op == "listen") (void)rules.checkRead(req.path, who);
            if (req.op == "set" || req.op == "cas") (void)rules.checkWrite(req.path, req.value, existing, who);
            for (const auto& w : req.writes) (void)rules.checkWrite(w.path, w.value, existing, who);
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
                (void)rules->checkRead(path, who);
                (void)rules->checkWrite(path, gm::Json{{"a", 1}}, {}, who);
            }
            break;
        }
    }
    return 0;
}
