#pragma once
// A phone running the Main scene from its first frame, with the embedded database and
// sign-in service, in virtual time. Restarting keeps the phone's data folder and the
// servers' data, as a player closing and reopening the app.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/main_scene.h"
#include "core/accounts.h"
#include "core/records.h"
#include "core/scenetransition.h"
#include "core/settings.h"
#include "platform/auth_embedded.h"
#include "platform/db_embedded.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/widgets.h"

namespace gm::test {

// Counts the reads of each path, passing everything on.
class CountingClient : public DbClient {
public:
    explicit CountingClient(std::shared_ptr<DbClient> inner) : inner_(std::move(inner)) {}
    void get(const std::vector<std::string>& path, const QuerySpec* q, GetFn done) override {
        ++reads[join(path)];
        inner_->get(path, q, std::move(done));
    }
    void set(const std::vector<std::string>& path, Json v, DoneFn done) override {
        inner_->set(path, std::move(v), std::move(done));
    }
    ListenerId listen(const std::vector<std::string>& path, const QuerySpec* q, ListenFn fn) override {
        return inner_->listen(path, q, std::move(fn));
    }
    void unlisten(ListenerId id) override { inner_->unlisten(id); }
    void post(std::function<void()> fn) override { inner_->post(std::move(fn)); }
    std::map<std::string, int> reads;

private:
    static std::string join(const std::vector<std::string>& p) {
        std::string out;
        for (auto& s : p) out += (out.empty() ? "" : "/") + s;
        return out;
    }
    std::shared_ptr<DbClient> inner_;
};

class StartWorld {
public:
    explicit StartWorld(UtcTime start = {2026, 3, 7, 9, 5, 2})
        : dir(std::filesystem::temp_directory_path() / ("gm-start-" + secure::text("0123456789abcdef", 12))),
          db(EmbeddedDb::openInMemory()),
          ops(db->connect(opsLoop)) {
        std::string err;
        accountsStore = EmbeddedAuthStore::open(dir / "signin", AuthSettings{true}, &err);
        if (!accountsStore) throw std::runtime_error(err);
        now = start;
    }
    ~StartWorld() {
        engine.reset();
        accountsStore.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    StartWorld(const StartWorld&) = delete;
    StartWorld& operator=(const StartWorld&) = delete;

    std::filesystem::path phone() const { return dir / "phone"; }

    // Opens the app; `seconds` of game time run.
    void open(double seconds = 1) {
        EngineOptions o;
        o.dataDir = phone();
        o.start = now;
        engine = std::make_unique<Engine>(o);
        client = std::make_shared<CountingClient>(db->connect(engine->loop()));
        engine->setDatabase(client);
        engine->setAuth(accountsStore->connect(engine->loop()));
        engine->setSceneBuilder(buildMainScene);
        engine->buildScene();
        run(seconds);
    }
    // Closes the app and opens it again at `at`.
    void reopen(UtcTime at, double seconds = 1) {
        engine.reset();
        now = at;
        open(seconds);
    }
    void run(double seconds) { engine->advanceSeconds(seconds); }

    Object* find(std::string_view path) const { return engine->scene().find(path); }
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
    std::string label(std::string_view path) const { return comp<Label>(path).text(); }
    void tap(std::string_view path) { comp<Button>(path).tap(); }

    data& server() const { return comp<data>("server"); }
    data1& local() const { return comp<data1>("local"); }
    accounts& acc() const { return comp<accounts>("start"); }
    scenetransition& sce() const { return comp<scenetransition>("start"); }
    settings& sett() const { return comp<settings>("settings"); }
    std::string uid() const { return server().stringo[0]; }
    std::string loading() const { return label("start/play/loading"); }
    std::string message() const { return label("start/error/text"); }
    std::string file() const {
        return engine->device().readFile(data1::kFile).value_or("");
    }
    data1 stored() const {
        data1 r;
        r.mergeJson(file());
        return r;
    }
    std::string password() const {
        return engine->credentials().get(data1::kPasswordKey).value_or("");
    }

    // The operators' and other players' side of the database, on a connection of its own.
    void put(const std::string& path, Json v) {
        bool done = false;
        DbRef(ops).child(path).set(std::move(v), [&](const DbResult&) { done = true; });
        for (int i = 0; i < 10 && !done; ++i) opsLoop.advanceFrames(1);
    }
    Snapshot get(const std::string& path) {
        Snapshot out;
        bool done = false;
        DbRef(ops).child(path).get([&](const DbResult&, const Snapshot& s) {
            out = s;
            done = true;
        });
        for (int i = 0; i < 10 && !done; ++i) opsLoop.advanceFrames(1);
        return out;
    }
    // A phone's file "local" before the app opens.
    void localfile(const std::string& text) {
        Device d(phone(), "1.0.0");
        d.writeFile(data1::kFile, text);
    }
    // An account made elsewhere; returns its user id.
    std::string account(const std::string& email, const std::string& password) {
        Loop loop;
        auto auth = accountsStore->connect(loop);
        AuthResult out;
        auth->createAccount(email, password, [&](const AuthResult& r) { out = r; });
        loop.advanceFrames(2);
        return out.uid;
    }

    std::filesystem::path dir;
    std::shared_ptr<EmbeddedDb> db;
    Loop opsLoop;
    std::shared_ptr<DbClient> ops;
    std::shared_ptr<EmbeddedAuthStore> accountsStore;
    std::shared_ptr<CountingClient> client;
    std::unique_ptr<Engine> engine;
    UtcTime now;
};

}  // namespace gm::test
