#pragma once
// The races of server3 with the end date and boards set as operators and other players
// leave them, and the race page's paths.
#include <string>
#include <utility>
#include <vector>

#include "coop/raidsmall.h"
#include "events/zeventz.h"
#include "eventsworld.h"

namespace gm::test {

class RaceWorld : public EventsWorld {
protected:
    static constexpr const char* R = "serverXs/server3/race/";
    static constexpr const char* Z = "mainob/zeventz/";

    zeventz& z() { return w.comp<zeventz>("mainob/zeventz"); }
    // The device clock from now on (set before the load for the load's check).
    void at(const UtcTime& t) { w.engine.clock().set(t); }
    void enddate(Json data) { w.put(std::string(R) + "data", std::move(data)); }
    void enddate(int month, int day) { enddate(Json{{"month", month}, {"day", day}}); }
    // Board entries (user id, value), each with a name and picture 0.
    void board(const std::string& kind, const std::vector<std::pair<std::string, int>>& entries) {
        Json b = Json::object();
        for (const auto& [uid, value] : entries) b[uid] = Json{{"value", value}, {"name", "P-" + uid}, {"prof", 0}};
        w.put(std::string(R) + kind, b);
    }
    std::string row(const std::string& race, int i, const std::string& part) {
        return std::string(Z) + "screen/main/" + race + "/rows/row" + std::to_string(i) + "/" + part;
    }
    // Reads of paths under serverXs/server3/race/ since `mark`, relative to it.
    std::vector<std::string> racereads(size_t mark) {
        std::vector<std::string> out;
        for (size_t i = mark; i < w.reads.size(); ++i)
            if (w.reads[i].rfind(R, 0) == 0) out.push_back(w.reads[i].substr(std::string(R).size()));
        return out;
    }
};

}  // namespace gm::test
