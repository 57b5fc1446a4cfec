#pragma once
// The fixture of the shop screens' cases: a hub instance on an in-memory database, with
// the player's wallet, taps that must reach a usable control, and the record's writes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../core/hubworld.h"
#include "gear/inventory.h"
#include "platform/widgets.h"
#include "shops/trade.h"

namespace gm::test {

class ShopWorld : public ::testing::Test {
protected:
    // Loads a player past the tutorial with the stored `keys` and runs the hub's first frame.
    void loadwith(const std::vector<std::pair<std::string, int>>& keys = {}) {
        w.pasttutorial();
        for (const auto& [k, v] : keys) w.put(w.user(k), v);
        ASSERT_TRUE(w.load());
        w.engine.advanceFrames(1);
    }
    inventory& inv() { return w.comp<inventory>("mainob/inventory"); }
    int& counter(const std::string& key) { return *walletcounter(inv(), key); }
    void tap(const std::string& path, std::source_location at = std::source_location::current()) { w.tap(path, at); }
    std::vector<std::string> writes(size_t mark) { return w.userwrites(mark); }
    std::string stored(const std::string& key) { return w.get(w.user(key)).text(); }

    HubWorld w;
};

}  // namespace gm::test
