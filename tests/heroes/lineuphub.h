#pragma once
// A loaded hub with stored heroes and lineups, driven through the lineup screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "heroes/power.h"
#include "platform/widgets.h"

namespace gm::test {

class LineupHub : public ::testing::Test {
protected:
    HubWorld w;

    lineup& lu() { return w.comp<lineup>("mainob/lineup"); }
    power& pw() { return w.comp<power>("mainob/power"); }
    heroinv& roster() { return w.comp<heroinv>("mainob/heroinv"); }

    // Stores a hero slot for the next load.
    void store(int slot, int kind, int lvl = 1, int form = 0) {
        w.put(w.player("hero/" + std::to_string(slot)), Json{{"heroesindex", kind}, {"heroeslvl", lvl}, {"heroesform", form}});
    }
    // Stores lineup positions: {position, slot} pairs of "lineupindex" or "lineupdefense".
    void storelineup(const std::string& key, const std::vector<std::pair<int, int>>& at) {
        for (auto [p, s] : at) w.put(w.player("forshow/" + key + std::to_string(p)), s);
    }
    // Loads the hub of a player past the tutorial (unless the record says otherwise) and
    // runs the frame in which the hub's components start.
    void loadhub(Json record = Json::object()) {
        if (!record.contains("tutorailstate")) record["tutorailstate"] = 3;
        for (auto& [k, v] : record.items()) w.put(w.user(k), v);
        ASSERT_TRUE(w.load());
        w.engine.advanceFrames(1);
    }

    void tap(const std::string& path, std::source_location at = std::source_location::current()) { w.tap(path, at); }
    void openscreen() { tap("mainob/lineup/openlineup"); }
    void pick(int slot) { tap("mainob/heroinv/heroparent/cell" + std::to_string(slot)); }
    void place(int position) { tap("mainob/lineup/panel/sm/cell" + std::to_string(position)); }
    void remove(int position) { tap("mainob/lineup/panel/sm/cell" + std::to_string(position) + "/unequip"); }

    // The paths set since `from` (an index into w.sets), below serverXs/server3/, with the
    // player's own prefixes shortened: "forshow/<key>", "users/<key>", "power/<key>".
    std::vector<std::string> writes(size_t from) const {
        const std::vector<std::pair<std::string, std::string>> prefixes = {
            {"serverXs/server3/playerdata/uid1/forshow/", "forshow/"},
            {"serverXs/server3/users/uid1/", "users/"},
            {"serverXs/server3/power/uid1/", "power/"},
        };
        std::vector<std::string> out;
        for (size_t i = from; i < w.sets.size(); ++i) {
            std::string s = w.sets[i];
            for (const auto& [p, r] : prefixes)
                if (s.rfind(p, 0) == 0) s = r + s.substr(p.size());
            out.push_back(s);
        }
        return out;
    }
    std::string stored(const std::string& path) {
        w.engine.advanceSeconds(0.2);
        return w.get(path).text();
    }
    bool marked(int slot) const {
        return w.find("mainob/heroinv/heroparent/cell" + std::to_string(slot) + "/equipped")->activeSelf();
    }
    bool placeable(int position) const {
        return w.find("mainob/lineup/panel/sm/cell" + std::to_string(position) + "/choosenone")->activeSelf();
    }
};

}  // namespace gm::test
