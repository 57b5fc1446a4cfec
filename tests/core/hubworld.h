#pragma once
// A game instance with the Main scene on an in-memory database, in virtual time, with a
// signed-in session: enough to drive the hub load, the writers and the watcher.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include "app/main_scene.h"
#include "app/reach.h"
#include "battle/battlesys.h"
#include "battle/battlewatch.h"
#include "battle/hero.h"
#include "core/checko.h"
#include "core/database.h"
#include "core/records.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "platform/db_embedded.h"
#include "platform/engine.h"
#include "platform/random.h"

namespace gm::test {

inline EngineOptions hubOptions(const UtcTime& start, uint64_t seed) {
    EngineOptions o;
    o.seed = seed;
    o.dataDir = std::filesystem::temp_directory_path() / ("gm-hub-" + secure::text("0123456789abcdef", 12));
    o.start = start;
    return o;
}

// Forwards to the real connection and notes every set, so tests can read the write order.
class RecordingClient : public DbClient {
public:
    explicit RecordingClient(std::shared_ptr<DbClient> inner) : inner_(std::move(inner)) {}
    void get(const std::vector<std::string>& path, const QuerySpec* q, GetFn done) override {
        if (reads) reads->push_back(join(path));
        inner_->get(path, q, std::move(done));
    }
    void set(const std::vector<std::string>& path, Json value, DoneFn done) override {
        if (log) log->push_back(join(path));
        inner_->set(path, std::move(value), std::move(done));
    }
    void update(std::vector<DbWrite> writes, DoneFn done) override {
        if (log)
            for (const auto& w : writes) log->push_back(join(w.path));
        inner_->update(std::move(writes), std::move(done));
    }
    // A transaction counts as a set once it has committed: an aborted one writes nothing.
    void transaction(const std::vector<std::string>& path, TransactionFn fn, TransactionDoneFn done) override {
        inner_->transaction(path, std::move(fn),
                            [this, p = join(path), done = std::move(done)](const DbResult& r, bool committed,
                                                                           const Snapshot& s) {
                                if (committed && log) log->push_back(p);
                                if (done) done(r, committed, s);
                            });
    }
    ListenerId listen(const std::vector<std::string>& path, const QuerySpec* q, ListenFn fn) override {
        return inner_->listen(path, q, std::move(fn));
    }
    void unlisten(ListenerId id) override { inner_->unlisten(id); }
    void post(std::function<void()> fn) override { inner_->post(std::move(fn)); }
    std::vector<std::string>* log = nullptr;
    std::vector<std::string>* reads = nullptr;

private:
    static std::string join(const std::vector<std::string>& path) {
        std::string joined;
        for (const auto& seg : path) joined += (joined.empty() ? "" : "/") + seg;
        return joined;
    }
    std::shared_ptr<DbClient> inner_;
};

// The health the enemy side loses to hits: what a boss result counts as the damage dealt.
struct damagetally : battlewatch {
    void hit(const hero& target, const hero&, float amount, int) override {
        if (target.extravalue != 1) return;
        dealt += amount;
        ++hits;
    }
    double dealt = 0;
    int hits = 0;
};

class HubWorld {
public:
    // A hero kind whose every turn hits its target: King Arthur. Not every kind does; a
    // form-0 Hephaistos, say, only feeds his own bar, so a boss he fights alone takes nothing.
    static constexpr int hitter = 10;

    explicit HubWorld(std::shared_ptr<EmbeddedDb> shared = EmbeddedDb::openInMemory(),
                      UtcTime start = {2026, 3, 7, 9, 5, 2}, uint64_t seed = 1)
        : db(std::move(shared)), engine(hubOptions(start, seed)) {
        auto client = std::make_shared<RecordingClient>(db->connect(engine.loop()));
        client->log = &sets;
        client->reads = &reads;
        engine.setDatabase(client);
        engine.setSceneBuilder(buildMainScene);
        engine.buildScene();
        signin("uid1", "server3");
    }
    ~HubWorld() {
        engine.scene().clear();
        std::error_code ec;
        std::filesystem::remove_all(engine.options().dataDir, ec);
    }
    HubWorld(const HubWorld&) = delete;
    HubWorld& operator=(const HubWorld&) = delete;

    void signin(const std::string& uid, const std::string& serverkey) {
        data& s = *find("server")->get<data>();
        s.into[0] = 1;
        s.stringo[0] = uid;
        s.stringo[1] = serverkey;
        signedin_ = "serverXs/" + serverkey + "/users/" + uid;
    }

    Object* find(std::string_view path) const { return engine.scene().find(path); }
    bool shown(std::string_view path) const {
        Object* o = find(path);
        return o && o->activeInHierarchy();
    }
    template <class T>
    T& comp(std::string_view path) const {
        Object* o = find(path);
        if (!o || !o->get<T>()) throw std::runtime_error("no component at " + std::string(path));
        return *o->get<T>();
    }
    database& hub() const { return comp<database>("database"); }
    checko& watcher() const { return comp<checko>("mainob/checko"); }

    // The attack lineup is one hero of `kind` at `level`, in roster slot 0.
    void fighter(int kind = hitter, int level = 50) {
        heroinv& r = comp<heroinv>("mainob/heroinv");
        r.heroesindex[0] = kind;
        r.heroeslvl[0] = level;
        r.heroesform[0] = 0;
        r.voidf[0] = -1;
        comp<lineup>("mainob/lineup").lineupindex = {0, -1, -1, -1, -1, -1, -1, -1, -1};
    }
    // From now on every hit of this instance's battles is counted in `tally`.
    damagetally& watchhits() {
        tally = {};
        comp<battlesys>("battle").watch = &tally;
        return tally;
    }

    // Database access outside the game, answered on this instance's loop.
    DbRef root() const { return engine.db(); }
    void put(const std::string& path, Json v) {
        bool done = false;
        root().child(path).set(std::move(v), [&](const DbResult&) { done = true; });
        for (int i = 0; i < 10 && !done; ++i) engine.advanceFrames(1);
    }
    Snapshot get(const std::string& path) {
        Snapshot out;
        bool done = false;
        root().child(path).get([&](const DbResult&, const Snapshot& s) {
            out = s;
            done = true;
        });
        for (int i = 0; i < 10 && !done; ++i) engine.advanceFrames(1);
        return out;
    }
    std::string user(const std::string& key = "") const {
        return "serverXs/server3/users/uid1" + (key.empty() ? "" : "/" + key);
    }
    std::string player(const std::string& key = "") const {
        return "serverXs/server3/playerdata/uid1" + (key.empty() ? "" : "/" + key);
    }

    // The player has finished the tutorial: the next load opens the normal hub, whose
    // controls the first screens of a new player would otherwise cover.
    void pasttutorial() { put(signedin_ + "/tutorailstate", 3); }
    // The stored account level, as the next load reads it.
    void atlevel(float level) { put(player("forshow/level"), level); }

    // Starts the load and runs frames until the hub shows (or `seconds` pass).
    bool load(double seconds = 1) {
        hub().getdata();
        for (double t = 0; t < seconds && !shown("mainob"); t += 1.0 / 60) engine.advanceFrames(1);
        return shown("mainob");
    }

    // Runs frames until `done()` holds, at most `seconds`; false on time-out.
    template <class F>
    bool advanceUntilFor(F done, double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            if (done()) return true;
            engine.advanceFrames(1);
        }
        return done();
    }

    // Paths set since `mark` (an index into `sets`) below `prefix`, the prefix cut off, once
    // the writes have gone out.
    std::vector<std::string> writesBelow(size_t mark, const std::string& prefix) {
        engine.advanceFrames(2);
        std::vector<std::string> out;
        for (size_t i = mark; i < sets.size(); ++i)
            if (sets[i].rfind(prefix, 0) == 0) out.push_back(sets[i].substr(prefix.size()));
        return out;
    }
    // The player-record keys written since `mark`.
    std::vector<std::string> userwrites(size_t mark) { return writesBelow(mark, user() + "/"); }

    // Input as a player gives it: each fails the test on a control no front end lets a
    // player use now (hidden, disabled, covered or off the screen) and then does nothing.
    void tap(std::string_view path, std::source_location at = std::source_location::current()) const {
        if (Button* b = usable<Button>(path, "tapped", at)) b->tap();
    }
    void press(std::string_view path, std::source_location at = std::source_location::current()) const {
        if (Button* b = usable<Button>(path, "pressed", at)) b->press();
    }
    void release(std::string_view path, std::source_location at = std::source_location::current()) const {
        Object* o = find(path);
        Button* b = o ? o->get<Button>() : nullptr;
        // A finger lifts from a control whose hold has already ended, too.
        if (!b) ADD_FAILURE_AT(at.file_name(), at.line()) << "'" << path << "' is not a button";
        else if (b->held()) b->release();
    }
    // Puts the text into the field (its character limit applies) and ends editing.
    void type(std::string_view path, const std::string& text,
              std::source_location at = std::source_location::current()) const {
        InputField* f = usable<InputField>(path, "typed into", at);
        if (!f) return;
        f->setText(text);
        for (auto handlers = f->onEndEdit; auto& h : handlers)
            if (h) h();
    }
    // Whether a player could tap or type into the control now.
    bool reachable(std::string_view path) const {
        Object* o = find(path);
        return o && reach_.whyNot(*o).empty();
    }

    std::shared_ptr<EmbeddedDb> db;
    damagetally tally;                // outlives the scene, which the destructor clears
    std::vector<std::string> sets;    // every path this instance set, in order
    std::vector<std::string> reads;   // every path it read
    mutable Engine engine;

private:
    template <class T>
    T* usable(std::string_view path, const char* action, std::source_location at) const {
        Object* o = find(path);
        T* c = o ? o->get<T>() : nullptr;
        std::string why = !o ? "does not exist" : !c ? "is not that kind of control" : reach_.whyNot(*o);
        if (why.empty()) return c;
        ADD_FAILURE_AT(at.file_name(), at.line()) << "'" << path << "' cannot be " << action << ": it " << why;
        return nullptr;
    }

    mutable Reach reach_{engine};
    std::string signedin_ = "serverXs/server3/users/uid1";   // the signed-in player's record
};

// A control named by its path, used as a player uses it (HubWorld::tap and the others).
class PlayerControl {
public:
    PlayerControl(const HubWorld& w, std::string path) : w_(w), path_(std::move(path)) {}
    void tap(std::source_location at = std::source_location::current()) const { w_.tap(path_, at); }
    void press(std::source_location at = std::source_location::current()) const { w_.press(path_, at); }
    void release(std::source_location at = std::source_location::current()) const { w_.release(path_, at); }
    bool held() const {
        Object* o = w_.find(path_);
        return o && o->get<Button>() && o->get<Button>()->held();
    }

private:
    const HubWorld& w_;
    std::string path_;
};

}  // namespace gm::test
