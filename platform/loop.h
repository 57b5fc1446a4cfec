#pragma once
// The frame loop of one game instance: scaled time, per-frame updates, delayed calls by
// operation name, and the continuation queue fed by the database and sign-in layers.
//
// A frame runs, in this order:
//   1. the update hook (the scene updates its active components in creation order),
//   2. the delayed calls that are due, by (due time, scheduling order),
//   3. the continuations queued before this phase began, in the order they were queued.
// A continuation queued while phase 3 runs waits for the next frame, so it never runs
// inside the call that requested it.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace gm {

using Fn = std::function<void()>;

class Loop {
public:
    // Owner of delayed calls: any address identifying a component; its calls are
    // dropped with cancelAll(owner), which the scene does when the owner is destroyed.
    using Owner = const void*;

    // --- time ---
    float timeScale() const { return scale_; }
    void setTimeScale(float s) { scale_ = s < 0 ? 0 : s; }
    double time() const { return time_; }                    // scaled seconds since start
    double unscaledTime() const { return unscaled_; }
    float deltaTime() const { return dt_; }                  // scaled duration of this frame
    float unscaledDeltaTime() const { return udt_; }
    uint64_t frameCount() const { return frames_; }
    int targetFrameRate() const { return fps_; }
    void setTargetFrameRate(int fps) { fps_ = fps; }

    // --- delayed calls (scaled time) ---
    // Several pending calls of one name may coexist. A period > 0 repeats the call.
    void schedule(Owner owner, std::string name, double delay, Fn fn, double period = 0);
    void cancel(Owner owner, std::string_view name);
    void cancelAll(Owner owner);
    bool pending(Owner owner, std::string_view name) const;
    size_t pendingCount() const { return calls_.size(); }

    // --- continuations ---
    void post(Fn fn) { posted_.push_back(std::move(fn)); }
    size_t postedCount() const { return posted_.size(); }

    // --- frames ---
    void setUpdateHook(std::function<void(float)> hook) { update_ = std::move(hook); }
    // Runs one frame lasting `unscaledDt` seconds of real (or virtual) time.
    void frame(float unscaledDt);
    // Virtual-time drivers: never sleep.
    void advanceFrames(int n, float dt = 1.0f / 60);
    void advanceSeconds(double seconds, float dt = 1.0f / 60);   // unscaled seconds

private:
    struct Key {
        double due;
        uint64_t seq;
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : seq < o.seq; }
    };
    struct Call {
        Owner owner;
        std::string name;
        Fn fn;
        double period;
    };
    void runDue();

    float scale_ = 1, dt_ = 0, udt_ = 0;
    double time_ = 0, unscaled_ = 0;
    uint64_t frames_ = 0, seq_ = 0;
    int fps_ = 60;
    std::map<Key, Call> calls_;
    std::vector<Fn> posted_;
    std::function<void(float)> update_;
};

}  // namespace gm
