#pragma once
// The fixture of the shop screens' cases: a hub instance on an in-memory database, with
// the player's wallet, taps that must reach a usable control, and the record's writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "gear/inventory.h"
#include "platform/widgets.h"
#include "shops/trade.h"

namespace gm::test {

class ShopWorld : public ::testing::Test {
protected:
    inventory& inv() { return w.comp<inventory>("mainob/inventory"); }
    int& counter(const std::string& key) { return *walletcounter(inv(), key); }
    void tap(const std::string& path) {
        Button& b = w.comp<Button>(path);
        ASSERT_TRUE(b.usable()) << path;
        b.tap();
    }
    // The player-record keys written since `mark`, in order (after the writes have gone out).
    std::vector<std::string> writes(size_t mark) {
        w.engine.advanceFrames(2);
        std::vector<std::string> out;
        const std::string prefix = w.user() + "/";
        for (size_t i = mark; i < w.sets.size(); ++i)
            if (w.sets[i].rfind(prefix, 0) == 0) out.push_back(w.sets[i].substr(prefix.size()));
        return out;
    }
    std::string stored(const std::string& key) { return w.get(w.user(key)).text(); }

    HubWorld w;
};

}  // namespace gm::test
