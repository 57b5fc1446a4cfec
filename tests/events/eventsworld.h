#pragma once
// A signed-in player past the tutorial whose record, roster and boards are seeded in the
// embedded database before the hub loads, with the event pages' helpers.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../core/hubworld.h"
#include "core/herochoice.h"
#include "events/newevents.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "platform/widgets.h"
#include "shops/Purchaser.h"

namespace gm::test {

class EventsWorld : public ::testing::Test {
protected:
    // Stores the record keys and one level-1 hero per kind (slots from 0), loads the hub
    // and runs its first frame, in which the pages start.
    void start(const Json& record = Json::object(), const std::vector<int>& heroes = {}) {
        w.pasttutorial();
        for (const auto& [k, v] : record.items()) w.put(w.user(k), v);
        for (size_t s = 0; s < heroes.size(); ++s)
            w.put(w.player("hero/" + std::to_string(s)), Json{{"heroesindex", heroes[s]}, {"heroeslvl", 1}});
        ASSERT_TRUE(w.load());
        w.engine.advanceFrames(1);
    }

    newevents& ev() { return w.comp<newevents>("mainob/newevents"); }
    inventory& inv() { return w.comp<inventory>("mainob/inventory"); }
    herochoice& heroc() { return w.comp<herochoice>("mainob/herochoice"); }
    heroinv& roster() { return w.comp<heroinv>("mainob/heroinv"); }
    Purchaser& purch() { return w.comp<Purchaser>("mainob/Purchaser"); }

    std::string label(const std::string& path) { return w.comp<Label>(path).text(); }
    // The object itself is shown, whether or not its page is on view.
    bool on(const std::string& path) {
        Object* o = w.find(path);
        return o && o->activeSelf();
    }
    void tap(const std::string& path, std::source_location at = std::source_location::current()) { w.tap(path, at); }
    // The message of a page's message panel, empty while it is hidden.
    std::string message(const std::string& panel) {
        return w.shown(panel) ? label(panel + "/text") : std::string();
    }

    // Keys of the player's record written since `mark` (after the writes have gone out).
    std::vector<std::string> writes(size_t mark) { return w.userwrites(mark); }
    std::string stored(const std::string& key) { return w.get(w.user(key)).text(); }

    HubWorld w;
};

}  // namespace gm::test
