#pragma once
// One phone on the test world, opened and closed like a player opens and closes the app:
// each open is a fresh game instance that finds the files the last one left in the app
// data folder ("local", the device id, the credential storage), on the same database and
// sign-in service.
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/testworld.h"
#include "core/accounts.h"
#include "core/records.h"
#include "core/scenetransition.h"
#include "core/settings.h"
#include "platform/random.h"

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
    void update(std::vector<DbWrite> writes, DoneFn done) override { inner_->update(std::move(writes), std::move(done)); }
    void transaction(const std::vector<std::string>& path, TransactionFn fn, TransactionDoneFn done) override {
        inner_->transaction(path, std::move(fn), std::move(done));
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
          ops(db->connect(opsLoop)),
          now(start) {
        std::filesystem::create_directories(phone());
        std::string err;
        accountsStore = EmbeddedAuthStore::open(dir / "signin", AuthSettings{true}, &err);
        if (!accountsStore) throw std::runtime_error(err);
    }
    ~StartWorld() {
        client.reset();   // its connection runs on the world's loop
        world.reset();
        accountsStore.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    StartWorld(const StartWorld&) = delete;
    StartWorld& operator=(const StartWorld&) = delete;

    // The phone's data folder between two runs of the app.
    std::filesystem::path phone() const { return dir / "phone"; }

    // Opens the app; `seconds` of game time run.
    void open(double seconds = 1) {
        TestWorldOptions o;
        o.start = now;
        o.db = db;
        o.auth = accountsStore;
        o.build = false;
        world = std::make_unique<TestWorld>(o);
        carry(phone(), world->dataDir());
        client = std::make_shared<CountingClient>(db->connect(world->loop()));
        world->engine().setDatabase(client);
        world->build();
        run(seconds - 1.0 / 60);
    }
    // Closes the app and opens it again at `at`.
    void reopen(UtcTime at, double seconds = 1) {
        if (world) carry(world->dataDir(), phone());
        client.reset();
        world.reset();
        now = at;
        open(seconds);
    }
    void run(double seconds) {
        if (seconds > 0) world->advanceSeconds(seconds);
    }
    // Runs until the play button can be used, at most `seconds`.
    bool playable(double seconds = 10) {
        return world->advanceUntil([this] { return world->get<Button>("start/play")->usable(); }, seconds);
    }

    Engine& engine() const { return world->engine(); }
    Object* find(std::string_view path) const { return world->find(path); }
    bool shown(std::string_view path) const { return world->shown(path); }
    template <class T>
    T& comp(std::string_view path) const {
        Object* o = find(path);
        if (!o || !o->get<T>()) throw std::runtime_error("no component at " + std::string(path));
        return *o->get<T>();
    }
    std::string label(std::string_view path, std::source_location at = std::source_location::current()) const {
        return world->label(path, at);
    }
    void tap(std::string_view path, std::source_location at = std::source_location::current()) {
        world->tap(path, at);
    }
    void type(std::string_view path, const std::string& text,
              std::source_location at = std::source_location::current()) {
        world->type(path, text, at);
    }

    data& server() const { return comp<data>("server"); }
    data1& local() const { return comp<data1>("local"); }
    accounts& acc() const { return comp<accounts>("start"); }
    scenetransition& sce() const { return comp<scenetransition>("start"); }
    settings& sett() const { return comp<settings>("settings"); }
    std::string uid() const { return server().stringo[0]; }
    std::string loading() const { return label("start/play/loading"); }
    std::string message() const { return label("start/error/text"); }
    std::string file() const { return engine().device().readFile(data1::kFile).value_or(""); }
    data1 stored() const {
        data1 r;
        r.mergeJson(file());
        return r;
    }
    std::string password() const { return engine().credentials().get(data1::kPasswordKey).value_or(""); }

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
    // Files of the phone's data folder as the next open of the app finds them.
    std::filesystem::path folder() const { return world ? world->dataDir() : phone(); }
    void phonefile(const std::string& name, const std::string& text) { Device(folder(), "1.0.0").writeFile(name, text); }
    void localfile(const std::string& text) { phonefile(data1::kFile, text); }
    void storedpassword(const std::string& p) { CredentialStore(folder() / "credentials").put(data1::kPasswordKey, p); }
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
    std::unique_ptr<TestWorld> world;
    UtcTime now;

private:
    static void carry(const std::filesystem::path& from, const std::filesystem::path& to) {
        namespace fs = std::filesystem;
        for (const char* name : {data1::kFile, "device-id", "credentials"}) {
            std::error_code ec;
            fs::remove_all(to / name, ec);
            if (fs::exists(from / name))
                fs::copy(from / name, to / name, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        }
    }
};

}  // namespace gm::test
