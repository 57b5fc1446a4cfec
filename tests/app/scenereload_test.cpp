// A scene reload (account switch, server change) must not leave the old scene's database
// listeners or writers behind: each would keep firing into a dead scene and pile up.
#include <gtest/gtest.h>

#include <string>

#include "../core/hubworld.h"
#include "core/copy.h"
#include "core/herochoice.h"
#include "core/records.h"
#include "gear/inventory.h"
#include "platform/widgets.h"
#include "social/chats.h"
#include "social/globalchat.h"

namespace gm {
namespace {

using test::HubWorld;

struct Leftovers {
    size_t listeners, writers, components;
    bool operator==(const Leftovers&) const = default;
};

void PrintTo(const Leftovers& l, std::ostream* os) {
    *os << "{listeners " << l.listeners << ", writers " << l.writers << ", components " << l.components << "}";
}

// Loads the hub, opens both chats and sends a line and a value, as a player would.
Leftovers play(HubWorld& w) {
    w.signin("uid1", "server3");
    EXPECT_TRUE(w.load());
    auto& heroc = w.comp<herochoice>("mainob/herochoice");
    heroc.tutorailstate = 3;
    heroc.level = 40;
    w.tap("mainob/chats/open");
    w.comp<globalchat>("mainob/globalchat").pol();
    w.type("mainob/chats/mainz/global/sendtochat", "hi");
    w.tap("mainob/chats/mainz/global/send");
    w.hub().sendnormaldata("gold", 5);
    w.engine.advanceSeconds(3);   // every writer answered and removed
    size_t writers = 0;
    for (auto* c : w.engine.scene().root().getAllInChildren<copy>()) writers += c->object().name() == "copy" ? 1 : 0;
    return {w.db->listenerCount(), writers, w.engine.scene().componentCount()};
}

TEST(SceneReload, LeavesNoListenerOrWriterBehind) {
    HubWorld w;
    const Leftovers first = play(w);
    EXPECT_GE(first.listeners, 3u) << "the token watcher and both chats listen";
    EXPECT_EQ(first.writers, 1u) << "only the template";
    for (int i = 0; i < 3; ++i) {
        w.engine.reloadScene();
        w.engine.advanceFrames(1);
        EXPECT_EQ(play(w), first) << "after reload " << i + 1;
    }
}

}  // namespace
}  // namespace gm
