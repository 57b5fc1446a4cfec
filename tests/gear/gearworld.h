#pragma once
// A loaded hub for the gear panels: heroes put straight into the roster, the writes of
// the gear keys in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "platform/widgets.h"

namespace gm::test {

class GearWorld : public ::testing::Test {
protected:
    void SetUp() override {
        w.pasttutorial();
        ASSERT_TRUE(w.load());
        // The hero screen is open, with its gear panels.
        for (const char* p : {"mainob/items", "mainob/runes", "mainob/voidz/slot"}) w.find(p)->setActive(true);
        w.engine.advanceSeconds(1);
        w.sets.clear();
    }

    // A hero of `kind` at `lvl` in `slot`, items at level 1, no runes and no artifact.
    void hero(int slot, int kind, int lvl) {
        heroinv::slotrecord rec{};
        rec[0] = lvl;
        rec[1] = kind;
        rec[3] = rec[4] = rec[5] = rec[6] = 1;
        rec[17] = -1;
        roster.addherofull(rec, slot);
    }

    // Gear writes since the last call, as "key" (player record) or "<slot>/<key>" (hero
    // slot); other writes of the hub (session, language) are left out.
    std::vector<std::string> writes(const std::vector<std::string>& keys) {
        w.engine.advanceFrames(1);
        std::vector<std::string> out;
        const std::string user = w.user("") + "/";
        const std::string slots = w.player("hero/");
        for (const auto& s : w.sets) {
            std::string key;
            if (s.rfind(slots, 0) == 0)
                key = s.substr(slots.size());
            else if (s.rfind(user, 0) == 0)
                key = s.substr(user.size());
            else
                continue;
            const std::string leaf = key.substr(key.find('/') == std::string::npos ? 0 : key.rfind('/') + 1);
            for (const auto& k : keys)
                if (leaf == k || key == k) out.push_back(key);
        }
        w.sets.clear();
        return out;
    }

    std::string label(const std::string& path) { return w.comp<Label>(path).text(); }
    PlayerControl button(const std::string& path) const { return {w, path}; }
    double stored(const std::string& path) { return w.get(path).toFloat(); }

    HubWorld w;
    heroinv& roster = w.comp<heroinv>("mainob/heroinv");
    inventory& inv = w.comp<inventory>("mainob/inventory");
};

}  // namespace gm::test
