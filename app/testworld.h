#pragma once
// The test world: one game instance with the Main scene on a fresh temporary data folder,
// a set UTC start time and random seed, the embedded database and sign-in, driven in
// virtual time. Helpers name objects by path ("start/play") and report a missing or
// unusable object as a test failure naming the path (at the caller's line).
//
//   TestWorld w;                         // builds the Main scene, runs its first frame
//   w.advanceSeconds(1);
//   w.tap("start/tap");
//   EXPECT_EQ(w.label("start/version"), "1.0.0");
//   TestWorld other(w.sharing());        // a second phone on the same database
#include <filesystem>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>

#include "platform/auth_embedded.h"
#include "platform/db_embedded.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace gm {

struct TestWorldOptions {
    uint64_t seed = 1;
    UtcTime start{2026, 1, 1, 12, 0, 0};    // the device clock at start (UTC)
    // Share the database and sign-in of another world (see TestWorld::sharing()); when
    // null the world opens its own in its data folder.
    std::shared_ptr<EmbeddedDb> db;
    std::shared_ptr<EmbeddedAuthStore> auth;
    // The scene to build; null: buildMainScene. Tests of the engine layer pass their own.
    std::function<void(Scene&)> scene;
    // Build the scene at construction and run its first frame, so that the components have
    // started: a call a component schedules in start() for 3 s is due after advanceSeconds(3).
    bool build = true;
    // Runs before the scene is built: prepare files in the data folder (a "local" record),
    // database content (through the world's db()) or settings.
    std::function<void(class TestWorld&)> beforeBuild;
};

class TestWorld {
public:
    explicit TestWorld(TestWorldOptions options = {});
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    Engine& engine() { return *engine_; }
    Scene& scene() { return engine_->scene(); }
    Loop& loop() { return engine_->loop(); }
    DbRef db() const { return engine_->db(); }
    // The phone's scheduled local notifications.
    const std::vector<LocalNotification>& notifications() const { return engine_->notifications().pending(); }
    const std::filesystem::path& dataDir() const { return dir_; }
    // Options for another world that shares this one's database and sign-in (same seed
    // and start time; change them as needed).
    TestWorldOptions sharing() const;
    const std::shared_ptr<EmbeddedDb>& database() const { return db_; }
    const std::shared_ptr<EmbeddedAuthStore>& authStore() const { return auth_; }

    // Builds the scene and runs its first frame (when options.build was false).
    void build(std::source_location at = std::source_location::current());

    // --- time ---
    void advanceSeconds(double seconds) { engine_->advanceSeconds(seconds); }
    void advanceFrames(int n = 1) { engine_->advanceFrames(n); }
    // Advances frame by frame until `done()` holds, at most `seconds`; false on time-out.
    bool advanceUntil(const std::function<bool()>& done, double seconds = 10);

    // --- looking ---
    Object* find(std::string_view path) const;            // null when absent, no failure
    Object* object(std::string_view path, std::source_location at = std::source_location::current()) const;
    template <class T>
    T* get(std::string_view path, std::source_location at = std::source_location::current()) const {
        Object* o = object(path, at);
        if (!o) return nullptr;
        T* c = o->get<T>();
        if (!c) fail(at, path, "has no such component");
        return c;
    }
    // The object is active in the hierarchy (itself and every parent); false when absent.
    bool shown(std::string_view path) const;
    std::string label(std::string_view path, std::source_location at = std::source_location::current()) const;
    // Every label shown anywhere, in scene order.
    std::vector<std::string> shownLabels() const;

    // Whether a player could tap or type into the control now (see input below).
    bool reachable(std::string_view path) const;

    // --- input, as a player gives it: each fails on a control a front end would not let a
    // player use (hidden, disabled, covered by a blocking panel, or left off the screen) ---
    void tap(std::string_view path, std::source_location at = std::source_location::current());
    void press(std::string_view path, std::source_location at = std::source_location::current());
    void release(std::string_view path, std::source_location at = std::source_location::current());
    // Puts the text into the input field (its character limit applies) and ends editing.
    void type(std::string_view path, const std::string& text,
              std::source_location at = std::source_location::current());

private:
    Button* usableButton(std::string_view path, std::string_view action, std::source_location at) const;
    static void fail(std::source_location at, std::string_view path, const std::string& problem);

    TestWorldOptions opts_;
    std::filesystem::path dir_;
    std::shared_ptr<EmbeddedDb> db_;
    std::shared_ptr<EmbeddedAuthStore> auth_;
    std::shared_ptr<void> folder_;     // the temporary folder, removed with its last user
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<class Reach> reach_;
};

}  // namespace gm
