#pragma once
// Up to five phones on one database, each with a loaded hub, for the co-op rooms:
// player i is "player<i>" on server<i + 2>, named Ann, Bob, Cid, Dan and Eve, past the
// tutorial at level 40, with heroes in roster slots 0 and 1.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "coop/klair.h"
#include "coop/raidchat.h"
#include "coop/worldbattle.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "platform/widgets.h"

namespace gm::test {

struct Phone {
    std::unique_ptr<HubWorld> w;
    std::string uid, serverkey, name;
    worldbattle& wb() { return w->comp<worldbattle>("mainob/worldbattle"); }
    klair& kl() { return w->comp<klair>("mainob/klair"); }
    raidchat& chat() { return w->comp<raidchat>("mainob/raidchat"); }
    heroinv& roster() { return w->comp<heroinv>("mainob/heroinv"); }
    inventory& inv() { return w->comp<inventory>("mainob/inventory"); }
    herochoice& heroc() { return w->comp<herochoice>("mainob/herochoice"); }
    std::string label(const std::string& path) { return w->comp<Label>(path).text(); }
    bool on(const std::string& path) { return w->find(path) && w->find(path)->activeSelf(); }
    // The error panel's text of a mode's screen while it shows.
    std::string error(const std::string& mode) {
        const std::string p = "mainob/" + mode + "/screen/error";
        return on(p) ? label(p + "/text") : std::string();
    }
    void hero(int slot, int kind, int level = 10, int form = 0, int voidf = -1) {
        heroinv& r = roster();
        r.heroesindex[static_cast<size_t>(slot)] = kind;
        r.heroeslvl[static_cast<size_t>(slot)] = level;
        r.heroesform[static_cast<size_t>(slot)] = form;
        r.voidf[static_cast<size_t>(slot)] = voidf;
    }
};

class CoopWorld : public ::testing::Test {
protected:
    void SetUp() override {
        const char* names[] = {"Ann", "Bob", "Cid", "Dan", "Eve"};
        for (int i = 0; i < players; ++i) {
            Phone p;
            p.uid = "player" + std::to_string(i + 1);
            p.serverkey = "server" + std::to_string(i + 3);
            p.name = names[i];
            p.w = std::make_unique<HubWorld>(shared, UtcTime{2026, 3, 7, 9, 5, 2}, static_cast<uint64_t>(i + 1));
            p.w->signin(p.uid, p.serverkey);
            const std::string base = "serverXs/" + p.serverkey;
            p.w->put(base + "/users/" + p.uid + "/tutorailstate", 3);
            p.w->put(base + "/users/" + p.uid + "/stage", 5);   // past the first battle
            p.w->put(base + "/playerdata/" + p.uid + "/forshow",
                     Json{{"name", p.name}, {"level", 40}, {"pic", 2}, {"frame", 1}});
            phones.push_back(std::move(p));
        }
        if (beforeLoad) beforeLoad();
        for (Phone& p : phones) {
            ASSERT_TRUE(p.w->load());
            p.heroc().playername = p.name;
            p.heroc().level = 40;
            p.heroc().tutorailstate = 3;
            p.heroc().profilepic = 2;
            p.heroc().framespic = 1;
            p.hero(0, 20, 60, 1);
            p.hero(1, 12, 30, 0, 5);
        }
        frames();
    }

    // One frame on every phone in turn, so that each one's writes reach the others.
    void frames(int n = 4) {
        for (int i = 0; i < n; ++i)
            for (Phone& p : phones) p.w->engine.advanceFrames(1);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60)); }

    Snapshot node(const std::string& path) { return phones[0].w->get(path); }
    // Member records of a room node: its children but `force` and `chat`.
    static int members_of(const Snapshot& room) {
        int n = 0;
        for (const Snapshot& c : room.children()) n += c.key() != "force" && c.key() != "chat";
        return n;
    }
    Phone& p(int i) { return phones[static_cast<size_t>(i)]; }

    int players = 3;
    std::function<void()> beforeLoad;
    std::shared_ptr<EmbeddedDb> shared = EmbeddedDb::openInMemory();
    std::vector<Phone> phones;
};

}  // namespace gm::test
