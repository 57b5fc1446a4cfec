#pragma once
// Hub loads of one player on given days of March 2026, all on one database, with the
// player-record writes of each load.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "platform/widgets.h"

namespace gm::test {

class CalendarWorld : public ::testing::Test {
protected:
    // A player past the tutorial whose record was last reset on 6 March, plus `record`.
    void store(Json record) {
        record["tutorailstate"] = 3;
        if (!record.contains("fulltime")) record["fulltime"] = 260306;
        HubWorld seed(db, {2026, 3, 6, 8, 0, 0});
        seed.put(seed.user(), record);
    }
    // Loads the hub on `day` (the previous load's game closed first) and lets it settle.
    HubWorld& loadon(int day) {
        w.reset();
        w = std::make_unique<HubWorld>(db, UtcTime{2026, 3, day, 9, 0, 0});
        EXPECT_TRUE(w->load());
        w->engine.advanceSeconds(1);   // the components start, the load's writes settle
        w->sets.clear();
        return *w;
    }
    void tap(const std::string& path, std::source_location at = std::source_location::current()) { w->tap(path, at); }
    bool shown(const std::string& path) { return w->shown(path); }
    std::string label(const std::string& path) { return w->comp<Label>(path).text(); }
    // Player-record keys written since the last load or call, in order.
    std::vector<std::string> writes() {
        w->engine.advanceSeconds(0.5);
        std::vector<std::string> out;
        const std::string prefix = w->user() + "/";
        for (const auto& s : w->sets)
            if (s.rfind(prefix, 0) == 0 && s != prefix + "checker") out.push_back(s.substr(prefix.size()));
        w->sets.clear();
        return out;
    }
    double stored(const std::string& key) { return w->get(w->user(key)).toFloat(); }
    template <class T>
    T& comp(const std::string& path) { return w->comp<T>(path); }

    std::shared_ptr<EmbeddedDb> db = EmbeddedDb::openInMemory();
    std::unique_ptr<HubWorld> w;
};

}  // namespace gm::test
