// Two players' games on one server under the shipped access rules: every flow they share
// (chat, guilds with their war and boss, the arena, co-op rooms and the lair drop,
// referrals) still goes through, on the embedded store and on two server processes
// sharing one PostgreSQL database. The players use what their screens show and fight
// their battles out on the battle screen in the game's time; what differs between cases
// (teams, the lair's drop chance) is in the stored world or the scene data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "../core/hubworld.h"
#include "app/console_captions.h"
#include "app/console_screen.h"
#include "app/pages.h"
#include "guilds/guild.h"
#include "guilds/guildnhandler.h"
#include "pgcluster.h"
#include "platform/auth_remote.h"
#include "platform/db_remote.h"
#include "platform/remote_link.h"
#include "platform/widgets.h"
#include "server/server.h"
#include "social/referral.h"
#include "testpaths.h"
#include "wsclient.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// A hero no low-level team stands against.
const Json kStrong{{"heroesindex", 30}, {"heroeslvl", 300}, {"heroesform", 12},
                   {"eq1", 2000}, {"eq2", 2000}, {"eq3", 2000}, {"eq4", 2000}};

// One phone: the Main scene on a connection to the server, signed in as its own account.
struct Phone {
    Phone(const std::string& url, uint64_t seed, const fs::path& sceneData)
        : engine(options(seed, sceneData)) {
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
    static EngineOptions options(uint64_t seed, const fs::path& sceneData) {
        EngineOptions o = test::hubOptions({2026, 3, 6, 10, 0, 0}, seed);
        if (!sceneData.empty()) o.sceneData = sceneData;
        return o;
    }
    ~Phone() {
        engine.scene().clear();
        std::error_code ec;
        fs::remove_all(engine.options().dataDir, ec);
    }
    // Gives what the servers are still sending a moment of real time to arrive; nothing
    // is waited for while none is on its way (a battle played out on the phone alone).
    void arrive() {
        if (!busy || busy()) engine.loop().waitForThreadPosts(0.001);
    }
    // One frame, after the answers that have arrived.
    void frame() {
        arrive();
        engine.advanceFrames(1);
        pages.update(engine.scene());
    }
    // The player waits `seconds` of the game's time, the answers arriving meanwhile.
    void pass(double seconds) {
        for (double t = 0; t < seconds; t += 0.25) {
            arrive();
            engine.advanceSeconds(0.25);
            pages.update(engine.scene());
        }
        frame();
    }
    // What the screen shows now, as the terminal front end reads it.
    Screen screen() { return readScreen(engine.scene(), &captions, &pages); }
    // The control the screen shows as `caption` (or the one whose line holds it), once it
    // can be used: waited for (this phone's frames, at most a few seconds).
    const Control* captioned(const std::string& caption) {
        for (int i = 0; i < 500; ++i) {
            last = screen();
            const Control* part = nullptr;
            int parts = 0;
            for (const Control& c : last.controls) {
                if (!c.number) continue;
                if (c.caption == caption) return &c;
                if (c.caption.find(caption) != std::string::npos) {
                    part = &c;
                    ++parts;
                }
            }
            if (parts == 1) return part;
            for (int k = 0; k < 4; ++k) frame();
        }
        ADD_FAILURE() << name << ": no control \"" << caption << "\" can be used\n" << last.text;
        return nullptr;
    }
    void press(const std::string& caption) {
        if (const Control* c = captioned(caption); c && c->button) c->button->tap();
    }
    // Types into the field the screen shows as `caption` and ends editing, once it can be used.
    void write(const std::string& caption, const std::string& text) {
        const Control* c = captioned(caption);
        if (!c || !c->input) return void(ADD_FAILURE() << name << ": \"" << caption << "\" is not a field");
        c->input->setText(text);
        for (auto handlers = c->input->onEndEdit; auto& h : handlers)
            if (h) h();
    }
    bool sees(const std::string& text) { return screen().showsText(text); }
    // The first control `caption` the screen lists below the line `heading` (a row's
    // controls under its name; the last such line that has one), once there is one.
    const Control* below(const std::string& heading, const std::string& caption) {
        for (int i = 0; i < 500; ++i) {
            last = screen();
            std::vector<std::string> lines;
            std::istringstream in(last.text);
            for (std::string line; std::getline(in, line);) {
                const size_t from = line.find_first_not_of(' ');
                lines.push_back(from == std::string::npos ? std::string() : line.substr(from));
            }
            for (size_t h = lines.size(); h-- > 0;) {
                if (lines[h] != heading) continue;
                for (size_t k = h + 1; k < lines.size(); ++k) {
                    const std::string& text = lines[k];
                    const size_t close = text.find("] ");
                    if (text.rfind("[", 0) != 0 || close == std::string::npos || text.substr(close + 2) != caption) continue;
                    const int n = std::atoi(text.c_str() + 1);
                    if (const Control* c = n > 0 ? last.numbered(n) : nullptr; c && c->button) return c;
                }
            }
            for (int k = 0; k < 4; ++k) frame();
        }
        ADD_FAILURE() << name << ": no control \"" << caption << "\" below \"" << heading << "\"\n" << last.text;
        return nullptr;
    }
    void pressbelow(const std::string& heading, const std::string& caption) {
        if (const Control* c = below(heading, caption)) c->button->tap();
    }
    // A battle started from the screen is played out in the game's time, at most `limit`
    // seconds of it; false when it did not start or end.
    bool battleplayed(double limit = 600) {
        for (int i = 0; i < 2000 && !shown("battle"); ++i) frame();
        if (!shown("battle")) return false;
        for (double t = 0; t < limit && shown("battle"); t += 1) pass(1);
        return !shown("battle");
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
    std::string uidk() const { return uid + "server1"; }

    Engine engine;
    // Whether an answer or an event may still be on its way to any phone (none set: always).
    std::function<bool()> busy;
    std::shared_ptr<RemoteLink> link;
    std::shared_ptr<Auth> auth;
    std::string uid, name;
    Captions captions = Captions::forMainScene(engine);
    PageModel pagemodel = PageModel::load(engine.data());
    PageStack pages{pagemodel};
    Screen last;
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
            phones.push_back(std::make_unique<Phone>(urls[static_cast<size_t>(i)], static_cast<uint64_t>(i + 1), scenedata()));
            Phone& p = *phones.back();
            p.name = names[i];
            p.busy = [this] { return inFlight(); };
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
            put(p, base + "/users/" + p.uid + "/gbosschance", 2);
            put(p, base + "/users/" + p.uid + "/warchance", 1);
            put(p, base + "/users/" + p.uid + "/klairchance", 3);
            put(p, base + "/users/" + p.uid + "/diamonds", 500);
            // A weak hero defends; the attack lineup holds the fixture's attacker.
            put(p, base + "/playerdata/" + p.uid + "/hero/0", Json{{"heroesindex", 2}, {"heroeslvl", 5}});
            put(p, base + "/playerdata/" + p.uid + "/hero/3", attacker());
            put(p, base + "/playerdata/" + p.uid + "/forshow",
                Json{{"name", p.name}, {"level", level()}, {"pic", 2}, {"lineupdefense0", 0}, {"lineupindex0", 3}});
        }
        for (auto& p : phones) {
            p->comp<database>("database").getdata();
            ASSERT_TRUE(until([&] { return p->shown("mainob"); })) << p->name << " did not reach the hub";
        }
        frames(10);
        // The offer a returning player meets first is closed.
        for (auto& p : phones) {
            ASSERT_TRUE(until([&] { return p->sees("New update packs are on offer"); })) << p->screen().text;
            p->press("Close");
        }
    }
    void TearDown() override {
        if (HasFailure()) {
            std::lock_guard<std::mutex> hold(logMutex);
            for (const auto& line : refusals) ADD_FAILURE() << line;
        }
        phones.clear();
        op.reset();
        second.reset();
        server.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The hero that leads both players' attacks.
    virtual Json attacker() const { return Json{{"heroesindex", 2}, {"heroeslvl", 5}}; }
    // Both players' account level.
    virtual int level() const { return 40; }
    // The scene data the games read; empty: the shipped data.
    virtual fs::path scenedata() { return {}; }

    // A request of a phone not answered yet, or a commit that one server process has
    // stored and the other has not applied yet: then answers and events are on their way.
    bool inFlight() {
        for (auto& p : phones)
            if (p->link && p->link->unanswered() > 0) return true;
        if (!second) return false;
        std::vector<int64_t> one, other;
        return !server->held(one) || !second->held(other) || one != other;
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
    // A request past every rule, as the operator tool makes it: on one connection kept for
    // them (the flows poll what the server holds), dialled again if the server dropped it.
    Json asOperator(Json request) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                if (!op) {
                    op = std::make_unique<test::WsClient>(server->port());
                    op->hello();
                    std::string key;
                    std::getline(std::ifstream(dir / "operator.key"), key);
                    op->ask({{"id", ++opAsked}, {"op", "operator"}, {"key", key}});
                }
                request["id"] = ++opAsked;
                Json r = op->ask(request);
                if (r.contains("re")) return r;
            } catch (const boost::system::system_error&) {   // the connection broke
            }
            op.reset();
        }
        return Json{{"error", "no answer"}};
    }
    // What the server holds, read past every rule.
    Json stored(const std::string& path) { return asOperator({{"op", "get"}, {"path", path}}).value("value", Json()); }
    // Stores `v` at `path` past every rule, as the operator tool does.
    void seed(const std::string& path, Json v) {
        const Json r = asOperator({{"op", "set"}, {"path", path}, {"value", std::move(v)}});
        ASSERT_TRUE(r.value("ok", false)) << path << ": " << r.dump();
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
        if (p.shown("mainob/guild/screen")) p.press("Close");
        p.press("GUILDS");
        p.write("Guild to find", name);
        p.press("SEARCH");
        p.press(name);
        frames(10);
    }
    // The player's own guild from the hub, its members shown.
    void openown(Phone& p) {
        const std::string G = "mainob/guild/screen/";
        if (p.shown("mainob/guild/screen")) p.press("Close");
        p.press("GUILDS");
        ASSERT_TRUE(until([&] { return p.shown(G + "guildpanel"); })) << p.name;
        p.pass(guild::kViewGuard);   // the list is read again only after a while
        p.press("Members");
        frames(20);
    }

    fs::path dir;
    std::mutex logMutex;
    std::vector<std::string> refusals;
    std::unique_ptr<Server> server, second;
    std::unique_ptr<test::WsClient> op;
    int opAsked = 0;
    std::vector<std::unique_ptr<Phone>> phones;
};

// Both players attack with a hero far above the one that defends them.
class StrongAttacks : public SharedFlows {
protected:
    Json attacker() const override { return kStrong; }
};

TEST_P(SharedFlows, AChatLineReachesTheOtherPlayer) {
    // A room made for the raid is announced on the feed.
    ann().press("Raid");
    ann().press("Create");
    EXPECT_TRUE(storedUntil("chat", [&](const Json& v) {
        for (const auto& [k, line] : v.items())
            if (line.value("uid", "") == ann().uid && line.value("msg", "") == "Player Ann has created a Raid room, come join!")
                return true;
        return false;
    })) << stored("chat").dump();
}

TEST_P(SharedFlows, AGuildIsCreatedJoinedLeftAcceptedFoughtForAndDisbanded) {
    // Ann opens the guilds from the hub and creates one in its dialog.
    ann().press("GUILDS");
    ann().press("CREATE GUILD");
    ann().write("Guild name", "Wolves");
    ann().write("Description", "About us");
    ann().press("Create x100");
    ASSERT_TRUE(storedUntil("guilds/state/" + ann().uidk(), [](const Json& v) { return v == "Wolves"; }));
    EXPECT_EQ(stored("guilds/guild/Wolves/members/" + ann().uidk() + "/pos"), "Leader");
    EXPECT_EQ(stored("guilds/recommended/Wolves"), 1);

    // Bob finds the open guild, joins it, then leaves it.
    findguild(bob(), "Wolves");
    bob().press("Join");
    ASSERT_TRUE(storedUntil("guilds/guild/Wolves/members/" + bob().uidk() + "/pos", [](const Json& v) { return v == "member"; }));
    EXPECT_TRUE(storedUntil("guilds/recommended/Wolves", [](const Json& v) { return v == 2; }));
    EXPECT_EQ(stored("guilds/state/" + bob().uidk()), "Wolves");
    openown(bob());
    bob().press("Leave guild");
    bob().press("Leave");
    ASSERT_TRUE(storedUntil("guilds/guild/Wolves/members/" + bob().uidk(), [](const Json& v) { return v.is_null(); }));
    EXPECT_TRUE(storedUntil("guilds/state/" + bob().uidk(), [](const Json& v) { return v == ""; }));

    // Ann takes requests now; Bob asks and she takes him in.
    openown(ann());
    ann().press("Change Info.");
    ann().press(">");
    ann().press(">");
    ann().press("Change");
    ASSERT_TRUE(storedUntil("guilds/guild/Wolves/type", [](const Json& v) { return v == 2; }));
    findguild(bob(), "Wolves");
    bob().press("Request");
    ASSERT_TRUE(storedUntil("guilds/requests/Wolves/" + bob().uidk(), [](const Json& v) { return !v.is_null(); }));
    openown(ann());   // the members view again, now with the requests control
    ann().press("Request");
    ann().press("Accept");
    ASSERT_TRUE(storedUntil("guilds/guild/Wolves/members/" + bob().uidk() + "/pos", [](const Json& v) { return v == "member"; }));
    EXPECT_EQ(stored("guilds/state/" + bob().uidk()), "Wolves");
    EXPECT_TRUE(storedUntil("guilds/requests/Wolves/" + bob().uidk(), [](const Json& v) { return v.is_null(); }));

    // Bob fights the guild boss (a Friday) and loses a war attack against a guild whose
    // one defender outclasses him: both are counted for the guild.
    openown(bob());
    bob().press("Guild Boss");
    bob().press("BATTLE");
    ASSERT_TRUE(bob().battleplayed()) << bob().screen().text;
    const std::string period = bob().comp<guildnhandler>("mainob/guildnhandler").weeklyseaosn;
    EXPECT_TRUE(storedUntil("guildboss/" + period + "/attacktimes/Wolves", [](const Json& v) { return v == 1; }))
        << stored("guildboss").dump();
    EXPECT_TRUE(storedUntil("guildboss/" + period + "/attacked/Wolves/" + bob().uidk() + "/value",
                            [](const Json& v) { return v == 1; }));
    const Json bear{{"pos", "Leader"}, {"power", 90000}, {"name", "Bear"}, {"server", "server1"}, {"prof", 1}, {"uid", "bear0"}};
    seed("guilds/guild/Bears", Json{{"type", 0}, {"disc", "About Bears"}, {"members", {{"bear0server1", bear}}}});
    seed("guildwar/defenselist/Bears/bear0server1", 1);
    seed("guildwar/ranking/202603/Bears", 0);
    seed("serverXs/server1/playerdata/bear0/forshow", Json{{"name", "Bear"}, {"level", 300}, {"lineupdefense0", 0}});
    seed("serverXs/server1/playerdata/bear0/hero/0", kStrong);
    bob().press("BACK");
    bob().press("Guild War");
    bob().press("Bear");
    bob().press("BATTLE");
    ASSERT_TRUE(bob().battleplayed()) << bob().screen().text;
    EXPECT_TRUE(storedUntil("guildwar/counter", [&](const Json& v) {
        for (const auto& [season, g] : v.items())
            if (g.contains("Wolves") && g["Wolves"].contains(bob().uidk())) return true;
        return false;
    })) << stored("guildwar").dump();
    EXPECT_TRUE(stored("guildwar/data/Wolves").dump().find(bob().uidk()) != std::string::npos)
        << "the attack is on the day's list";
    // The boss's try pays 300 guild stones, the lost war battle 150; the defender stands.
    EXPECT_TRUE(storedUntil("serverXs/server1/users/" + bob().uid + "/guildstone", [](const Json& v) { return v == 450; }))
        << stored("serverXs/server1/users/" + bob().uid + "/guildstone");
    EXPECT_EQ(stored("guildwar/data/Wolves").dump().find("defenses"), std::string::npos) << stored("guildwar/data").dump();

    // Ann removes Bob, and, alone, disbands the guild.
    openown(ann());
    // His row opens his profile over the member menu; closed, the menu is in reach.
    ann().press("Bob");
    ASSERT_TRUE(ann().captioned("Fight"));   // the profile is read and shown
    ann().press("Close");
    ann().press("Kick");
    ann().press("Confirm");
    ASSERT_TRUE(storedUntil("guilds/guild/Wolves/members/" + bob().uidk(), [](const Json& v) { return v.is_null(); }));
    EXPECT_TRUE(storedUntil("guilds/state/" + bob().uidk(), [](const Json& v) { return v == ""; }));
    openown(ann());
    ann().press("Leave guild");
    ann().press("Leave");
    ASSERT_TRUE(storedUntil("guilds/guild/Wolves", [](const Json& v) { return v.is_null(); }));
    EXPECT_TRUE(stored("guilds/recommended/Wolves").is_null());
    EXPECT_EQ(stored("guilds/state/" + ann().uidk()), "");
}

// The lair is open to both players, whose strong heroes end its battle soon; its drop
// lands on every start.
class LairRoom : public SharedFlows {
protected:
    int level() const override { return 200; }
    Json attacker() const override { return kStrong; }
    fs::path scenedata() override {
        const fs::path to = dir / "scenedata";
        if (fs::exists(to)) return to;
        fs::copy(test::dataDir(), to, fs::copy_options::recursive);
        Json coop = Json::parse(std::ifstream(to / "coop.json"), nullptr, true, true);
        coop["lair"]["droprates"] = Json::array({100, 100, 100, 100, 100, 100});
        std::ofstream(to / "coop.json") << coop.dump();
        return to;
    }
};

TEST_P(LairRoom, ARoomIsHostedJoinedAndItsLairDropNamesAMember) {
    ann().press("Lair");
    ann().press("CREATE ROOM");
    ASSERT_TRUE(storedUntil("lair/rooms/" + ann().uid + "/" + ann().uid, [](const Json& v) { return !v.is_null(); }));
    bob().press("Lair");
    bob().press("Join");
    ASSERT_TRUE(storedUntil("lair/rooms/" + ann().uid + "/" + bob().uid, [](const Json& v) { return !v.is_null(); }));
    EXPECT_TRUE(storedUntil("lair/state/" + bob().uid, [&](const Json& v) { return v == ann().uid; }));
    // Both are ready; the host starts, and each phone fights the lair's battle.
    for (auto& p : phones) {
        p->pressbelow(p->name, "+ Add hero");   // the own row's first tile
        p->press("Ares Lv. 300");
        ASSERT_TRUE(p->below(p->name, "Ares Lv. 300"));   // the pick is in the room
        ASSERT_TRUE(until([&] { return !p->sees("Please wait..."); }));
        p->press("Ready");
        ASSERT_TRUE(p->captioned("Cancel"));                    // and so is the ready mark
    }
    ann().press("Battle");
    // Each phone fights the battle; the game's time runs on both together.
    std::vector<bool> fought(phones.size());
    for (double t = 0; t < 600; t += 0.25) {
        bool on = false;
        for (size_t i = 0; i < phones.size(); ++i) {
            phones[i]->pass(0.25);
            fought[i] = fought[i] || phones[i]->shown("battle");
            on = on || phones[i]->shown("battle");
        }
        if (!on && std::find(fought.begin(), fought.end(), false) == fought.end()) break;
    }
    for (size_t i = 0; i < phones.size(); ++i)
        EXPECT_TRUE(fought[i] && !phones[i]->shown("battle")) << phones[i]->name << "\n" << phones[i]->screen().text;
    const Json drop = stored("lair/rewards/" + ann().uid);
    ASSERT_TRUE(drop.is_object()) << "no drop landed";
    EXPECT_TRUE(drop["winner"] == ann().uid || drop["winner"] == bob().uid) << drop.dump();
    // Both results name the drop's winner; then Bob leaves and Ann dissolves the room.
    for (auto& p : phones) {
        for (int i = 0; i < 120 && !p->sees("Winner"); ++i) p->pass(0.25);
        EXPECT_TRUE(p->sees("Winner")) << p->screen().text;
        p->press("Close");
    }
    bob().press("Leave");
    ASSERT_TRUE(storedUntil("lair/rooms/" + ann().uid + "/" + bob().uid, [](const Json& v) { return v.is_null(); }));
    ann().press("Leave");
    ASSERT_TRUE(storedUntil("lair/rooms/" + ann().uid, [](const Json& v) { return v.is_null(); }));
    EXPECT_TRUE(stored("lair/state/" + ann().uid).is_null());
}

TEST_P(StrongAttacks, AReferralCodeIsChosenJoinedAndTheFriendsProgressShows) {
    ann().press("Referral");
    ann().write("Your referral code", "ANNCODE");
    ann().press("Confirm");
    ASSERT_TRUE(storedUntil("referral/ANNCODE/data/owner", [&](const Json& v) { return v == ann().uid; }));
    bob().press("Referral");
    bob().press("A friend's code");
    bob().write("A friend's referral code", "ANNCODE");
    bob().press("Confirm");
    ASSERT_TRUE(storedUntil("referral/ANNCODE/refs/0/uid", [&](const Json& v) { return v == bob().uid; }));
    referral& bobs = bob().comp<referral>("mainob/referral");
    ASSERT_TRUE(until([&] { return bobs.codesubbedto == "ANNCODE"; })) << "his game saw the join go through";
    // He wins his next campaign stage: the friend's entry shows the stage he reached.
    bob().press("Close");
    bob().press("BATTLE");
    ASSERT_TRUE(bob().battleplayed()) << bob().screen().text;
    EXPECT_TRUE(storedUntil("referral/ANNCODE/refs/0/score", [](const Json& v) { return v == 6; }))
        << stored("referral/ANNCODE").dump();
}

TEST_P(StrongAttacks, AnArenaWinSwapsThePlaces) {
    for (auto& p : phones) {
        p->press("Arena");
        frames(20);
    }
    ASSERT_TRUE(storedUntil("serverXs/server1/sarena/2/uid", [](const Json& v) { return !v.is_null(); }));
    Phone& low = stored("serverXs/server1/sarena/2/uid") == bob().uid ? bob() : ann();
    Phone& high = &low == &bob() ? ann() : bob();
    // The place reaches the game with the event of the stored board, a moment after a read.
    ASSERT_TRUE(until([&] {
        for (const Control& c : low.screen().controls)
            if (c.caption.starts_with("Rank 2 " + low.name)) return true;
        return false;
    })) << low.screen().text;
    low.press("Rank 1 " + high.name);
    ASSERT_TRUE(low.battleplayed()) << low.screen().text;
    EXPECT_TRUE(storedUntil("serverXs/server1/sarena/1/uid", [&](const Json& v) { return v == low.uid; }));
    EXPECT_EQ(stored("serverXs/server1/sarena/2/uid"), high.uid);
}

const auto kStores = ::testing::Values("embedded", "embedded_no_spare", "postgres_pair", "postgres_pair_no_spare");
INSTANTIATE_TEST_SUITE_P(Stores, SharedFlows, kStores, [](const auto& info) { return info.param; });
INSTANTIATE_TEST_SUITE_P(Stores, StrongAttacks, kStores, [](const auto& info) { return info.param; });
INSTANTIATE_TEST_SUITE_P(Stores, LairRoom, kStores, [](const auto& info) { return info.param; });

}  // namespace
}  // namespace gm
