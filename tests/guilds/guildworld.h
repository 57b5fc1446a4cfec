/*
 * Runs the guild screens of several players side by side over one in-memory database, so what one
 * phone writes can be read by the others. SetUp works in passes: it signs every phone in and seeds
 * its records, calls beforeLoad, then loads the hubs. A test therefore sets players, start and
 * beforeLoad before SetUp runs. Afterwards frames, seconds and setclock move all phones together,
 * while node and put reach the shared data through the first phone.
 */
#pragma once
// Several phones on one database, each with a loaded hub, for the guild screens: player i
// is "player<i>" on server<i + 3>, named Ann, Bob, Cid, ..., past the tutorial. The clock
// starts at `start` (a Friday by default) on every phone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "core/herochoice.h"
#include "core/time.h"
#include "gear/inventory.h"
#include "guilds/guild.h"
#include "guilds/guildboss.h"
#include "guilds/guildchat.h"
#include "guilds/guildnhandler.h"
#include "guilds/guildranking.h"
#include "guilds/guildwar.h"
#include "guilds/manageguild.h"
#include "guilds/war2.h"
#include "platform/widgets.h"

namespace gm::test {

// The world sits behind a pointer, so its address stays the same when the phone is moved into the
// vector or the vector grows. The accessors look their component up by path at each call and keep
// no reference.
struct GuildPhone {
    std::unique_ptr<HubWorld> w;
    std::string uid, serverkey, name;
    // Joined without a separator: the first phone gives "player1server3".
    std::string uidk() const { return uid + serverkey; }
    guild& g() { return w->comp<guild>("mainob/guild"); }
    manageguild& mg() { return w->comp<manageguild>("mainob/manageguild"); }
    guildchat& chat() { return w->comp<guildchat>("mainob/guildchat"); }
    guildnhandler& handler() { return w->comp<guildnhandler>("mainob/guildnhandler"); }
    guildboss& boss() { return w->comp<guildboss>("mainob/guildboss"); }
    guildwar& war() { return w->comp<guildwar>("mainob/guildwar"); }
    war2& settle() { return w->comp<war2>("mainob/war2"); }
    guildranking& ranking() { return w->comp<guildranking>("mainob/guild/screen/ranking"); }
    inventory& inv() { return w->comp<inventory>("mainob/inventory"); }
    herochoice& heroc() { return w->comp<herochoice>("mainob/herochoice"); }
    time& tm() { return w->comp<time>("mainob/time"); }
    std::string label(const std::string& path) { return w->comp<Label>(path).text(); }
    // A path that matches no object counts as off, so message() gives "" for it too.
    bool on(const std::string& path) { return w->find(path) && w->find(path)->activeSelf(); }
    // The text of a message panel while it shows, else "".
    std::string message(const std::string& panel) { return on(panel) ? label(panel + "/text") : std::string(); }
    std::string guildmessage() { return message("mainob/guild/screen/error"); }
    void type(const std::string& path, const std::string& text) { w->type(path, text); }
};

class GuildWorld : public ::testing::Test {
protected:
    void SetUp() override {
        const char* names[] = {"Ann", "Bob", "Cid", "Dan", "Eve", "Fay"};
        for (int i = 0; i < players; ++i) {
            GuildPhone p;
            p.uid = "player" + std::to_string(i + 1);
            p.serverkey = "server" + std::to_string(i + 3);
            // Names repeat after six phones: a seventh would be Ann again, yet still has its own
            // uid, player7.
            p.name = names[i % 6];
            p.w = std::make_unique<HubWorld>(shared, start, static_cast<uint64_t>(i + 1));
            p.w->signin(p.uid, p.serverkey);
            const std::string base = "serverXs/" + p.serverkey;
            p.w->put(base + "/users/" + p.uid + "/tutorailstate", 3);
            p.w->put(base + "/users/" + p.uid + "/stage", 5);
            p.w->put(base + "/playerdata/" + p.uid + "/forshow", Json{{"name", p.name}, {"level", 40}, {"pic", 2}});
            phones.push_back(std::move(p));
        }
        // Runs once, after all phones are seeded and before the first hub loads, so its writes are
        // in place for each load and can replace seeded values. The test for an empty function
        // matters because calling one throws.
        if (beforeLoad) beforeLoad();
        for (GuildPhone& p : phones) {
            ASSERT_TRUE(p.w->load());
            // Set on the component after the load, so these values hold whatever the load put
            // there.
            p.heroc().playername = p.name;
            p.heroc().tutorailstate = 3;
            p.heroc().profilepic = 2;
        }
        frames();
    }

    // One frame on every phone in turn.
    void frames(int n = 6) {
        // Frames are the outer loop, so the phones stay in step. Running one phone through all its
        // frames first would let it get ahead of the others.
        for (int i = 0; i < n; ++i)
            for (GuildPhone& p : phones) p.w->engine.advanceFrames(1);
    }
    // Counts 60 frames to a second and drops the fraction: 0.5 gives 30 frames, 0.01 gives none.
    void seconds(double s) { frames(static_cast<int>(s * 60)); }
    void setclock(const UtcTime& t) {
        for (GuildPhone& p : phones) p.w->engine.clock().set(t);
    }
    Snapshot node(const std::string& path) { return phones[0].w->get(path); }
    void put(const std::string& path, Json v) { phones[0].w->put(path, std::move(v)); }
    // Counts from 0, so p(0) is player1; i must be below players.
    GuildPhone& p(int i) { return phones[static_cast<size_t>(i)]; }

    // A member record as the game writes it, last seen `t`.
    static Json member(const std::string& pos, const std::string& name, const std::string& server,
                       const UtcTime& t = {2026, 3, 6, 9, 0, 0}, int power = 100) {
        // The time parts are strings without leading zeros: March is "3", not "03".
        return Json{{"pos", pos},   {"power", power}, {"name", name},
                    {"server", server}, {"prof", 1}, {"uid", name},
                    {"time", {{"year", std::to_string(t.year)}, {"month", std::to_string(t.month)},
                              {"day", std::to_string(t.day)}, {"hour", std::to_string(t.hour)},
                              {"minute", std::to_string(t.minute)}}}};
    }
    // Guild `g` of join type `type` with `extra` filler members "m01".. beside the given ones.
    void guildwith(const std::string& g, int type, const Json& members, int extra = 0) {
        Json all = members;
        for (int i = 1; i <= extra; ++i) {
            // Pads to two digits, so i = 1 gives "m01x" and i = 12 gives "m12x".
            const std::string k = "m" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "x";
            all[k] = member("member", k, "x");
            put("guilds/state/" + k, g);
        }
        put("guilds/guild/" + g, Json{{"type", type}, {"disc", "About " + g}, {"members", all}});
        // The recommended entry is the member count, fillers included: two given members and extra
        // = 3 store 5.
        put("guilds/recommended/" + g, static_cast<int>(all.size()));
        for (const auto& [k, v] : members.items()) put("guilds/state/" + k, g);
    }
    // Puts phone i into `g` on screen: the tab opened, its own view loaded.
    void openown(int i) {
        p(i).w->find("mainob/guild/screen")->setActive(true);
        p(i).g().openo();
        frames();
        // Reset directly before the view call, with no frame between in which the timer could
        // change.
        p(i).g().timer = 0;
        p(i).g().viewownguild();
        frames();
    }

    // Read once by SetUp; changing it later adds no phone.
    int players = 2;
    UtcTime start{2026, 3, 6, 10, 0, 0};   // a Friday
    std::function<void()> beforeLoad;
    std::shared_ptr<EmbeddedDb> shared = EmbeddedDb::openInMemory();
    std::vector<GuildPhone> phones;
};

}  // namespace gm::test
