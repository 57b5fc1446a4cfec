#pragma once
// Three players on one database, each with a loaded hub past the tutorial at level 40:
// "a" (uid1 on server3), "b" (uid2 on server7) and "c" (uid3 on server2), all of the arena
// group server1. Their day has been reset already, so no payout runs at the load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "battle/battlesys.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "platform/widgets.h"
#include "social/sarena.h"

namespace gm::test {

struct ArenaPlayer {
    HubWorld& w;
    std::string uid, serverkey, name;
    std::string user(const std::string& key) const { return "serverXs/" + serverkey + "/users/" + uid + "/" + key; }
    herochoice& heroc() { return w.comp<herochoice>("mainob/herochoice"); }
    sarena& arena() { return w.comp<sarena>("mainob/sarena"); }
    inventory& inv() { return w.comp<inventory>("mainob/inventory"); }
    battlesys& bm() { return w.comp<battlesys>("battle"); }
    std::string row(int place) { return w.comp<Label>("mainob/sarena/screen/rows/row" + std::to_string(place) + "/showname").text(); }
    std::string message() { return w.comp<Label>("mainob/sarena/screen/error/text").text(); }
    bool waiting() { return w.shown("mainob/sarena/screen/ban"); }
    void tap(const std::string& path) { w.tap(path); }
    void openarena() { tap("mainob/sarena/open"); }
    void taprow(int place) { tap("mainob/sarena/screen/rows/row" + std::to_string(place)); }
};

class ArenaWorld : public ::testing::Test {
protected:
    void SetUp() override {
        b.signin(pb.uid, pb.serverkey);
        c.signin(pc.uid, pc.serverkey);
        for (ArenaPlayer* p : players()) {
            p->w.put(p->user("tutorailstate"), 3);
            p->w.put(p->user("fulltime"), 260307);
            p->w.put(p->user("arenaseason"), 202603);
            p->w.put(p->user("stage"), 5);   // past the first battle, which starts by hand
            p->w.put("serverXs/" + p->serverkey + "/playerdata/" + p->uid + "/forshow",
                     Json{{"name", p->name}, {"level", 40}, {"pic", 3}, {"lineupdefense0", 0}});
            p->w.put("serverXs/" + p->serverkey + "/playerdata/" + p->uid + "/hero/0", Json{{"heroesindex", 2}, {"heroeslvl", 5}});
        }
        if (beforeLoad) beforeLoad();
        for (ArenaPlayer* p : players()) {
            ASSERT_TRUE(p->w.load());
            p->heroc().level = 40;
        }
        frames();
        for (ArenaPlayer* p : players()) ASSERT_EQ(p->heroc().playername, p->name);
    }
    std::vector<ArenaPlayer*> players() { return {&pa, &pb, &pc}; }

    // Runs frames on every phone, so that each one's writes reach the others.
    void frames(int n = 4) {
        for (int i = 0; i < n; ++i)
            for (ArenaPlayer* p : players()) p->w.engine.advanceFrames(1);
    }
    // A place of the server1 ladder as another phone would have written it.
    void place(int p, const std::string& uid, const std::string& server, const std::string& name, int prof = 1) {
        a.put("serverXs/server1/sarena/" + std::to_string(p), Json{{"uid", uid}, {"server", server}, {"name", name}, {"prof", prof}});
    }
    Snapshot ladder() { return a.get("serverXs/server1/sarena"); }
    // The places held by (uid, server).
    std::vector<int> placesof(const std::string& uid, const std::string& server) {
        std::vector<int> out;
        for (const Snapshot& s : ladder().children())
            if (s.child("uid").text() == uid && s.child("server").text() == server) out.push_back(std::stoi(s.key()));
        return out;
    }

    std::function<void()> beforeLoad;
    std::shared_ptr<EmbeddedDb> shared = EmbeddedDb::openInMemory();
    HubWorld a{shared}, b{shared, {2026, 3, 7, 9, 5, 2}, 2}, c{shared, {2026, 3, 7, 9, 5, 2}, 3};
    ArenaPlayer pa{a, "uid1", "server3", "Ann"}, pb{b, "uid2", "server7", "Bob"}, pc{c, "uid3", "server2", "Cid"};
};

}  // namespace gm::test
