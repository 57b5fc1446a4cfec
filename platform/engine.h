#pragma once
// One game instance: its loop, clock, random source, scene, device services, audio mixer,
// database, sign-in and advertising connections, and scene data. Components reach these through
// Component::engine(); several instances may live in one process (multiplayer tests).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/ads.h"
#include "platform/auth.h"
#include "platform/clock.h"
#include "platform/datafiles.h"
#include "platform/db.h"
#include "platform/device.h"
#include "platform/loop.h"
#include "platform/media.h"
#include "platform/notifications.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace gm {

// The scene data folder of the source tree this build came from.
std::filesystem::path shippedSceneData();

struct EngineOptions {
    std::filesystem::path dataDir;                  // app data folder
    std::filesystem::path sceneData = shippedSceneData();  // scene data files
    std::string appVersion = "1.0.0";
    uint64_t seed = 1;
    bool virtualTime = true;                        // false: the device's real clock
    UtcTime start{2026, 1, 1, 12, 0, 0};            // virtual clock start (UTC)
};

class Engine {
public:
    explicit Engine(EngineOptions opts);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineOptions& options() const { return opts_; }
    Loop& loop() { return loop_; }
    Clock& clock() { return *clock_; }
    Random& random() { return random_; }
    Scene& scene() { return *scene_; }
    Device& device() { return device_; }
    Notifications& notifications() { return notifications_; }
    CredentialStore& credentials() { return creds_; }
    Mixer& mixer() { return mixer_; }
    DataFiles& data() { return data_; }

    void setDatabase(std::shared_ptr<DbClient> client) { db_ = std::move(client); }
    void setAuth(std::shared_ptr<Auth> auth) { auth_ = std::move(auth); }
    DbRef db() const { return DbRef(db_); }          // the database root
    Auth& auth() { return *auth_; }
    bool hasAuth() const { return auth_ != nullptr; }
    // The advertising service; the stand-in of platform/testads.h unless another is set.
    void setAds(std::shared_ptr<AdService> ads) { ads_ = std::move(ads); }
    AdService& ads() { return *ads_; }
    // The app store; the desktop stand-in (no real payment) unless another is set.
    void setStore(std::shared_ptr<Store> store) { store_ = std::move(store); }
    Store& store();

    // The builder of the scene "Main".
    void setSceneBuilder(std::function<void(Scene&)> build) { builder_ = std::move(build); }
    // Builds the scene now (first start).
    void buildScene();
    // Reloads "Main" at the end of the current frame: everything is rebuilt, time scale 1.
    void reloadScene();

    // One frame lasting `dt` unscaled seconds.
    void frame(float dt);
    void frameMicros(int64_t us);
    // Virtual-time drivers: never sleep.
    void advanceFrames(int n, float dt = 1.0f / 60);
    void advanceSeconds(double seconds, float dt = 1.0f / 60);   // exactly `seconds`

    // Waits for the next frame of the given period (seconds, from the frame-rate cap) and
    // returns the real seconds since the previous frame.
    using FramePacer = std::function<double(double period)>;
    // The steady clock, sleeping until the next frame is due.
    static FramePacer realPacer();
    // Real-time driver: frames at the frame-rate cap until `stop()` returns true, calling
    // `perFrame` after each. A test passes its own pacer so that it never sleeps; with the
    // same frame durations it gives the same results as the virtual-time drivers.
    void runRealtime(const std::function<bool()>& stop, const std::function<void()>& perFrame = {},
                     FramePacer pacer = {});

private:
    EngineOptions opts_;
    Loop loop_;
    std::unique_ptr<Clock> clock_;
    Random random_;
    Device device_;
    Notifications notifications_;
    CredentialStore creds_;
    Mixer mixer_;
    DataFiles data_;
    std::shared_ptr<DbClient> db_;
    std::shared_ptr<Auth> auth_;
    std::shared_ptr<AdService> ads_;
    std::shared_ptr<Store> store_;
    std::unique_ptr<Scene> scene_;
    std::function<void(Scene&)> builder_;
    bool reload_ = false;
};

}  // namespace gm
