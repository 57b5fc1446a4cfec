// Two players' games on one server under the shipped access rules: every flow they share
// (chat, guilds with their war and boss, the arena, co-op rooms and the lair drop,
// referrals) still goes through, on the embedded store and on two server processes
// sharing one PostgreSQL database.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "../core/hubworld.h"
#include "coop/klair.h"
#include "core/guide.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "guilds/guild.h"
#include "guilds/guildboss.h"
#include "guilds/guildnhandler.h"
#include "guilds/guildwar.h"
#include "guilds/manageguild.h"
#include "modes/idle/idlebattle.h"
#include "pgcluster.h"
#include "platform/auth_remote.h"
#include "platform/db_remote.h"
#include "platform/remote_link.h"
#include "platform/widgets.h"
#include "server/server.h"
#include "social/chats.h"
#include "social/referral.h"
#include "social/sarena.h"
#include "testpaths.h"
#include "wsclient.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// One phone: the Main scene on a connection to the server, signed in as its own account.
struct Phone {
    Phone(const std::string& url, uint64_t seed) : engine(test::hubOptions({2026, 3, 6, 10, 0, 0}, seed)) {
        RemoteOptions o;
        o.url = url;
        o.firstRetry = 0.05;
        o.maxRetry = 0.4;
        std::string error;
        link = RemoteLink::open(engine.loop(), o, &error);
        EXPECT_TRUE(link) << error;
        auth = connectRemoteAuth(link);
        engine.setDatabase(connectRemoteDb(link));
        engine.setSceneBuilder(buildMainScene);
        engine.buildScene();
    }
    ~Phone() {
        engine.scene().clear();
        std::error_code ec;
        fs::remove_all(engine.options().dataDir, ec);
    }
    // One frame, after the answers that have arrived.
    void frame() {
        engine.loop().waitForThreadPosts(0.001);
        engine.advanceFrames(1);
    }
    template <class T>
    T& comp(std::string_view path) {
        Object* o = engine.scene().find(path);
        if (!o || !o->get<T>()) throw std::runtime_error("no component at " + std::string(path));
        return *o->get<T>();
    }
    bool shown(std::string_view path) {
        Object* o = engine.scene().find(path);
        return o && o->activeInHierarchy();
    }
    // A control is used only once it is shown and usable, as on the phone: it is waited
    // for (this phone's frames, at most a few seconds), then tapped or typed into.
    template <class C>
    C* ready(const std::string& path) {
        for (int i = 0; i < 2000; ++i) {
            Object* o = engine.scene().find(path);
            C* c = o ? o->get<C>() : nullptr;
            if (c && o->activeInHierarchy() && c->usable()) return c;
            frame();
        }
        ADD_FAILURE() << name << ": " << path << " cannot be used now";
        return nullptr;
    }
    void tap(const std::string& path) {
        if (Button* b = ready<Button>(path)) b->tap();
    }
    void type(const std::string& path, const std::string& text) {
        if (InputField* f = ready<InputField>(path)) f->setText(text);
    }
    guild& g() { return comp<guild>("mainob/guild"); }
    manageguild& mg() { return comp<manageguild>("mainob/manageguild"); }
    herochoice& heroc() { return comp<herochoice>("mainob/herochoice"); }
    inventory& inv() { return comp<inventory>("mainob/inventory"); }
    klair& kl() { return comp<klair>("mainob/klair"); }
    sarena& arena() { return comp<sarena>("mainob/sarena"); }
    std::string uidk() const { return uid + "server1"; }

    Engine engine;
    std::shared_ptr<RemoteLink> link;
    std::shared_ptr<Auth> auth;
    std::string uid, name;
};

class SharedFlows : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "gm-flows-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        dir = tmpl;
        ServerOptions o;
        o.dataDir = dir;
        o.listen = "127.0.0.1:0";
        o.rulesFile = test::dataDir() + "/rules.json";
        // What the server refused, shown when a flow fails.
        o.log = [this](const std::string& line) {
            if (line.find(" refused ") == std::string::npos) return;
            std::lock_guard<std::mutex> hold(logMutex);
            refusals.push_back(line);
        };
        o.auth.minimalCost = true;
        // No memory to spare: the rules' lookups of other nodes read them from the store.
        if (GetParam().ends_with("_no_spare")) o.memoryBudget = 1;
        if (GetParam().starts_with("postgres_pair")) {
            GM_PG_DATABASE(url);
            o.store = url;
        }
        std::string error;
        server = Server::create(o, &error);
        ASSERT_TRUE(server) << error;
        server->start();
        // On PostgreSQL each player has a server process of his own on the one database.
        std::vector<std::string> urls(2, "ws://127.0.0.1:" + std::to_string(server->port()));
        if (!o.store.empty()) {
            o.dataDir = dir / "second";
            second = Server::create(o, &error);
            ASSERT_TRUE(second) << error;
            second->start();
            urls[1] = "ws://127.0.0.1:" + std::to_string(second->port());
        }
        const char* names[] = {"Ann", "Bob"};
        for (int i = 0; i < 2; ++i) {
            phones.push_back(std::make_unique<Phone>(urls[static_cast<size_t>(i)], static_cast<uint64_t>(i + 1)));
            Phone& p = *phones.back();
            p.name = names[i];
            std::optional<AuthResult> r;
            p.auth->createAccount(p.name + "@x.io", "secret1", [&](const AuthResult& x) { r = x; });
            ASSERT_TRUE(until([&] { return r.has_value(); }));
            ASSERT_TRUE(r->ok) << r->reason;
            p.uid = r->uid;
            data& s = p.comp<data>("server");
            s.into[0] = 1;
            s.stringo[0] = p.uid;
            s.stringo[1] = "server1";
            const std::string base = "serverXs/server1";
            put(p, base + "/users/" + p.uid + "/tutorailstate", 3);
            put(p, base + "/users/" + p.uid + "/stage", 5);
            put(p, base + "/users/" + p.uid + "/fulltime", 260306);
            put(p, base + "/users/" + p.uid + "/arenaseason", 202603);
            put(p, base + "/playerdata/" + p.uid + "/hero/0", Json{{"heroesindex", 2}, {"heroeslvl", 5}});
            put(p, base + "/playerdata/" + p.uid + "/forshow",
                Json{{"name", p.name}, {"level", 40}, {"pic", 2}, {"lineupdefense0", 0}});
        }
        for (auto& p : phones) {
            p->comp<database>("database").getdata();
            ASSERT_TRUE(until([&] { return p->shown("mainob"); })) << p->name << " did not reach the hub";
            p->heroc().playername = p->name;
            p->heroc().tutorailstate = 3;
            p->heroc().profilepic = 2;
            p->heroc().level = 40;
            p->comp<guide>("mainob/guide").checklvl();   // the level's gates open
        }
        frames(10);
    }
    void TearDown() override {
        if (HasFailure()) {
            std::lock_guard<std::mutex> hold(logMutex);
            for (const auto& line : refusals) ADD_FAILURE() << line;
        }
        phones.clear();
        second.reset();
        server.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    Phone& ann() { return *phones[0]; }
    Phone& bob() { return *phones[1]; }
    void frames(int n = 10) {
        for (int i = 0; i < n; ++i)
            for (auto& p : phones) p->frame();
    }
    // Frames on every phone until `done` (at most 20 s of real time).
    template <class F>
    bool until(F done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            for (auto& p : phones) p->frame();
        }
        return true;
    }
    void put(Phone& p, const std::string& path, Json v) {
        std::optional<DbResult> r;
        p.engine.db().child(path).set(std::move(v), [&](const DbResult& x) { r = x; });
        ASSERT_TRUE(until([&] { return r.has_value(); }));
        ASSERT_TRUE(r->completed()) << path << ": " << r->reason;
    }
    // What the server holds, read past every rule.
    Json stored(const std::string& path) {
        test::WsClient op(server->port());
        op.hello();
        std::string key;
        std::getline(std::ifstream(dir / "operator.key"), key);
        op.ask({{"id", 1}, {"op", "operator"}, {"key", key}});
        return op.ask({{"id", 2}, {"op", "get"}, {"path", path}}).value("value", Json());
    }
    // Runs frames until the node at `path` satisfies `ok`.
    template <class F>
    bool storedUntil(const std::string& path, F ok) {
        for (int i = 0; i < 60; ++i) {
            if (ok(stored(path))) return true;
            frames(6);
        }
        return false;
    }
    // The guild `name` from the hub's directory, its view shown.
    void findguild(Phone& p, const std::string& name) {
        const std::string G = "mainob/guild/screen/";
        if (p.shown("mainob/guild/screen")) p.tap(G + "close");
        p.tap("mainob/guild/open");
        ASSERT_TRUE(until([&] { return p.shown(G + "directory"); })) << p.name;
        p.type(G + "directory/searchname", name);
        p.tap(G + "directory/search");
        ASSERT_TRUE(until([&] { return p.shown(G + "directory/rows/row0"); })) << p.name;
        p.tap(G + "directory/rows/row0");
        ASSERT_TRUE(until([&] { return p.shown(G + "otherview"); })) << p.name;
        frames(10);
    }
    // The player's own guild from the hub, its members shown.
    void openown(Phone& p) {
        const std::string G = "mainob/guild/screen/";
        if (p.shown("mainob/guild/screen")) p.tap(G + "close");
        p.tap("mainob/guild/open");
        ASSERT_TRUE(until([&] { return p.shown(G + "guildpanel"); })) << p.name;
        p.g().timer = 0;   // the members list's refresh guard, as after a wait
        p.tap(G + "guildpanel/members");
        frames(20);
    }

    fs::path dir;
    std::mutex logMutex;
    std::vector<std::string> refusals;
    std::unique_ptr<Server> server, second;
    std::vector<std::unique_ptr<Phone>> phones;
};

TEST_P(SharedFlows, AChatLineReachesTheOtherPlayer) {
    chats& c = ann().comp<chats>("mainob/chats");
    c.sendmessage(" joined the fight");
    EXPECT_TRUE(storedUntil("chat", [&](const Json& v) {
        for (const auto& [k, line] : v.items())
            if (line.value("uid", "") == ann().uid && line.value("msg", "") == "Player Ann has joined the fight") return true;
        return false;
    })) << stored("chat").dump();
}

TEST_P(SharedFlows, AGuildIsCreatedJoinedLeftAcceptedFoughtForAndDisbanded) {
    const std::string G = "mainob/guild/screen/", C = G + "directory/createdialog/";
    // Ann opens the guilds from the hub and creates one in its dialog.
    ann().inv().diamonds = 500;
    ann().tap("mainob/guild/open");
    ASSERT_TRUE(until([&] { return ann().shown(G + "directory"); }));
    ann().tap(G + "directory/create");
    ann().type(C + "createname", "Wolves");
    ann().type(C + "createdisc", "About us");
    ann().tap(C + "confirm");
    ASSERT_TRUE(storedUntil("guilds/state/" + ann().uidk(), [](const Json& v) { return v == "Wolves"; }));
    EXPECT_EQ(stored("guilds/guild/Wolves/members/" + ann().uidk() + "/pos"), "Leader");
    EXPECT_EQ(stored("guilds/recommended/Wolves"), 1);

    // Bob finds the open guild, joins it, then leaves it.
    findguild(bob(), "Wolves");
    ASSERT_TRUE(until([&] { return bob().shown(G + "otherview/join"); }));
    bob().tap(G + "otherview/join");
    ASSERT_TRUE(storedUntil("guilds/guild/Wolves/members/" + bob().uidk() + "/pos", [](const Json& v) { return v == "member"; }));
    EXPECT_TRUE(storedUntil("guilds/recommended/Wolves", [](const Json& v) { return v == 2; }));
    EXPECT_EQ(stored("guilds/state/" + bob().uidk()), "Wolves");
    openown(bob());
    bob().tap(G + "guildpanel/leave");
    ASSERT_TRUE(until([&] { return bob().shown(G + "guildpanel/leavedialog"); }));
    bob().tap(G + "guildpanel/leavedialog/confirm");
    ASSERT_TRUE(storedUntil("guilds/guild/Wolves/members/" + bob().uidk(), [](const Json& v) { return v.is_null(); }));
    EXPECT_TRUE(storedUntil("guilds/state/" + bob().uidk(), [](const Json& v) { return v == ""; }));

    // Ann takes requests now; Bob asks and she takes him in.
    openown(ann());
    ann().tap(G + "guildpanel/manage");
    ASSERT_TRUE(until([&] { return ann().shown(G + "guildpanel/infodialog"); }));
    ann().tap(G + "guildpanel/infodialog/typeup2");
    ann().tap(G + "guildpanel/infodialog/typeup2");
    ann().tap(G + "guildpanel/infodialog/confirm");
    ASSERT_TRUE(storedUntil("guilds/guild/Wolves/type", [](const Json& v) { return v == 2; }));
    findguild(bob(), "Wolves");
    ASSERT_TRUE(until([&] { return bob().shown(G + "otherview/request"); }));
    bob().tap(G + "otherview/request");
    ASSERT_TRUE(storedUntil("guilds/requests/Wolves/" + bob().uidk(), [](const Json& v) { return !v.is_null(); }));
    openown(ann());   // the members view again, now with the requests control
    ann().tap(G + "guildpanel/requestsbtn");
    ASSERT_TRUE(until([&] { return ann().shown(G + "guildpanel/requests/rows/row0"); }));
    ann().tap(G + "guildpanel/requests/rows/row0/accept");
    ASSERT_TRUE(storedUntil("guilds/guild/Wolves/members/" + bob().uidk() + "/pos", [](const Json& v) { return v == "member"; }));
    EXPECT_EQ(stored("guilds/state/" + bob().uidk()), "Wolves");
    EXPECT_TRUE(storedUntil("guilds/requests/Wolves/" + bob().uidk(), [](const Json& v) { return v.is_null(); }));

    // Bob fights the guild boss and loses a war attack: both are counted for the guild.
    openown(bob());
    guildboss& boss = bob().comp<guildboss>("mainob/guildboss");
    const std::string period = bob().comp<guildnhandler>("mainob/guildnhandler").weeklyseaosn;
    boss.won(0);
    EXPECT_TRUE(storedUntil("guildboss/" + period + "/attacktimes/Wolves", [](const Json& v) { return v == 1; }))
        << stored("guildboss").dump();
    EXPECT_TRUE(storedUntil("guildboss/" + period + "/attacked/Wolves/" + bob().uidk() + "/value",
                            [](const Json& v) { return v == 1; }));
    bob().comp<guildwar>("mainob/guildwar").lose();
    EXPECT_TRUE(storedUntil("guildwar/counter", [&](const Json& v) {
        for (const auto& [season, g] : v.items())
            if (g.contains("Wolves") && g["Wolves"].contains(bob().uidk())) return true;
        return false;
    })) << stored("guildwar").dump();

    // Ann removes Bob, and, alone, disbands the guild.
    openown(ann());
    int row = -1;
    for (size_t i = 0; i < ann().g().ownrows.size(); ++i)
        if (ann().g().ownrows[i] && ann().g().ownrows[i]->uidk == bob().uidk()) row = static_cast<int>(i);
    ASSERT_GE(row, 0);
    ann().tap(ann().g().ownrows[static_cast<size_t>(row)]->object().path());
    ASSERT_TRUE(until([&] { return ann().shown(G + "guildpanel/menu/kick"); }));
    ann().tap(G + "guildpanel/menu/kick");
    ann().tap(G + "guildpanel/menu/kickdialog/confirm");
    ASSERT_TRUE(storedUntil("guilds/guild/Wolves/members/" + bob().uidk(), [](const Json& v) { return v.is_null(); }));
    EXPECT_TRUE(storedUntil("guilds/state/" + bob().uidk(), [](const Json& v) { return v == ""; }));
    openown(ann());
    ann().tap(G + "guildpanel/leave");
    ASSERT_TRUE(until([&] { return ann().shown(G + "guildpanel/leavedialog"); }));
    ann().tap(G + "guildpanel/leavedialog/confirm");
    ASSERT_TRUE(storedUntil("guilds/guild/Wolves", [](const Json& v) { return v.is_null(); }));
    EXPECT_TRUE(stored("guilds/recommended/Wolves").is_null());
    EXPECT_EQ(stored("guilds/state/" + ann().uidk()), "");
}

TEST_P(SharedFlows, ARoomIsHostedJoinedAndItsLairDropNamesAMember) {
    ann().kl().createroom();
    ASSERT_TRUE(storedUntil("lair/rooms/" + ann().uid + "/" + ann().uid, [](const Json& v) { return !v.is_null(); }));
    bob().kl().joinroomas(ann().uid);
    ASSERT_TRUE(storedUntil("lair/rooms/" + ann().uid + "/" + bob().uid, [](const Json& v) { return !v.is_null(); }));
    EXPECT_TRUE(storedUntil("lair/state/" + bob().uid, [&](const Json& v) { return v == ann().uid; }));
    // The host rolls the drop until one lands (the chance is a few in a hundred).
    for (auto& p : phones)
        for (int k = 0; k < 5; ++k) p->kl().storestore[static_cast<size_t>(k)] = k == 0 ? ann().uid : k == 1 ? bob().uid : "";
    // Each start clears the drop and rolls again once the clearing is stored.
    Json drop;
    for (int i = 0; i < 300 && drop.is_null(); ++i) {
        ann().kl().go();
        frames(12);
        drop = stored("lair/rewards/" + ann().uid);
    }
    ASSERT_TRUE(drop.is_object()) << "no drop landed";
    EXPECT_TRUE(drop["winner"] == ann().uid || drop["winner"] == bob().uid) << drop.dump();
    // Bob leaves; Ann dissolves the room.
    bob().kl().leave();
    ASSERT_TRUE(storedUntil("lair/rooms/" + ann().uid + "/" + bob().uid, [](const Json& v) { return v.is_null(); }));
    ann().kl().leave();
    ASSERT_TRUE(storedUntil("lair/rooms/" + ann().uid, [](const Json& v) { return v.is_null(); }));
    EXPECT_TRUE(stored("lair/state/" + ann().uid).is_null());
}

TEST_P(SharedFlows, AReferralCodeIsChosenJoinedAndTheFriendsProgressShows) {
    const std::string screen = "mainob/referral/screen";
    ann().tap("mainob/referral/open");
    frames(10);
    ann().type(screen + "/owner/choosecode/enterowncode", "ANNCODE");
    ann().tap(screen + "/owner/choosecode/confirm");
    ASSERT_TRUE(storedUntil("referral/ANNCODE/data/owner", [&](const Json& v) { return v == ann().uid; }));
    bob().tap("mainob/referral/open");
    frames(10);
    bob().tap(screen + "/friends");
    frames(10);
    bob().type(screen + "/friend/notchoosen/referal", "ANNCODE");
    bob().tap(screen + "/friend/notchoosen/join");
    ASSERT_TRUE(storedUntil("referral/ANNCODE/refs/0/uid", [&](const Json& v) { return v == bob().uid; }));
    referral& bobs = bob().comp<referral>("mainob/referral");
    ASSERT_TRUE(until([&] { return bobs.codesubbedto == "ANNCODE"; })) << "his game saw the join go through";
    bob().comp<idlebattle>("mainob/idlebattle").stage = 40;
    bobs.sendnewdata();
    EXPECT_TRUE(storedUntil("referral/ANNCODE/refs/0/score", [](const Json& v) { return v == 40; }));
}

TEST_P(SharedFlows, AnArenaWinSwapsThePlaces) {
    for (auto& p : phones) {
        p->tap("mainob/sarena/open");
        frames(20);
    }
    ASSERT_TRUE(storedUntil("serverXs/server1/sarena/2/uid", [](const Json& v) { return !v.is_null(); }));
    Phone& low = stored("serverXs/server1/sarena/2/uid") == bob().uid ? bob() : ann();
    Phone& high = &low == &bob() ? ann() : bob();
    // The place reaches the game with the event of the stored board, a moment after a read.
    ASSERT_TRUE(until([&] { return low.arena().ownscore == 2; })) << low.arena().ownscore;
    low.tap("mainob/sarena/screen/rows/row1");
    ASSERT_TRUE(until([&] { return low.shown("battle"); }));
    ASSERT_TRUE(until([&] { return !low.shown("battle"); }));
    low.arena().win();
    EXPECT_TRUE(storedUntil("serverXs/server1/sarena/1/uid", [&](const Json& v) { return v == low.uid; }));
    EXPECT_EQ(stored("serverXs/server1/sarena/2/uid"), high.uid);
}

INSTANTIATE_TEST_SUITE_P(Stores, SharedFlows,
                         ::testing::Values("embedded", "embedded_no_spare", "postgres_pair", "postgres_pair_no_spare"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace gm
