#pragma once
// The frame loop of one game instance: scaled time, per-frame updates, delayed calls by
// operation name, and the continuation queue fed by the database and sign-in layers.
//
// A frame runs, in this order:
//   1. the update hook (the scene updates its active components in creation order),
//   2. the delayed calls that are due, by (due time, scheduling order),
//   3. the continuations queued before this phase began, in the order they were queued.
// A continuation queued while phase 3 runs waits for the next frame, so it never runs
// inside the call that requested it. A delayed call scheduled while phase 2 runs waits
// for a later frame even when its delay is 0; a repeating call catches up within one
// frame (a 1 s period over a 3 s frame runs three times), so the number of runs never
// depends on how time was cut into frames.
//
// Time is kept in whole microseconds so that "3 s later" is exact: a call due at 3 s runs
// in the frame that reaches 3 s, however the frames were cut.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gm {

using Fn = std::function<void()>;

class Loop {
public:
    // Owner of delayed calls: any address identifying a component; its calls are
    // dropped with cancelAll(owner), which the scene does when the owner is destroyed.
    using Owner = const void*;

    // --- time ---
    // The time scale multiplies frame durations and delayed calls: 0 freezes both, 2
    // doubles them. Unscaled time always follows the frames.
    float timeScale() const { return scale_; }
    void setTimeScale(float s) { scale_ = s > 0 ? s : 0; }   // negative and NaN read as 0
    double time() const { return static_cast<double>(timeUs_) / 1e6; }            // scaled s since start
    double unscaledTime() const { return static_cast<double>(unscaledUs_) / 1e6; }
    int64_t timeMicros() const { return timeUs_; }
    int64_t unscaledMicros() const { return unscaledUs_; }
    float deltaTime() const { return dt_; }                  // scaled duration of this frame
    float unscaledDeltaTime() const { return udt_; }
    uint64_t frameCount() const { return frames_; }
    // The frame-rate cap of the real-time driver (60 unless a component sets it).
    int targetFrameRate() const { return fps_; }
    void setTargetFrameRate(int fps) { fps_ = fps; }

    // --- delayed calls (scaled time) ---
    // Several pending calls of one name may coexist. A period > 0 repeats the call: first
    // after `delay`, then every `period`. A repeating call that cancels its own name inside
    // its run stops repeating.
    void schedule(Owner owner, std::string name, double delay, Fn fn, double period = 0);
    void cancel(Owner owner, std::string_view name);
    void cancelAll(Owner owner);
    bool pending(Owner owner, std::string_view name) const;
    // The same; `hint` remembers where the owner's calls were found, so that an owner
    // asking every frame is answered without a lookup. Any value is safe.
    bool pending(Owner owner, std::string_view name, uint32_t& hint) const;
    size_t pendingCount() const { return calls_.size(); }

    // --- continuations ---
    void post(Fn fn) { posted_.push_back(std::move(fn)); }
    size_t postedCount() const { return posted_.size(); }

    // --- continuations from other threads (network backends) ---
    // Safe from any thread; the continuation runs in phase 3 of the next frame that begins
    // its phase 3 after the call, in the order of the calls.
    void postFromThread(Fn fn);
    // Blocks up to `seconds` of real time until a continuation from another thread is
    // waiting; true when one is. Drivers of frames in virtual time call it so that answers
    // from a server get a chance to arrive (it is not a sleep: it returns on the first one).
    bool waitForThreadPosts(double seconds);
    // Backends fed from another thread register while they live, so that a virtual-time
    // driver knows to give them real time.
    void addThreadSource() { ++threadSources_; }
    void removeThreadSource() { --threadSources_; }
    bool hasThreadSources() const { return threadSources_ > 0; }

    // --- frames ---
    void setUpdateHook(std::function<void(float)> hook) { update_ = std::move(hook); }
    // Runs one frame lasting `unscaledDt` seconds of real (or virtual) time.
    void frame(float unscaledDt);
    void frameMicros(int64_t unscaledUs);
    // Virtual-time drivers: never sleep.
    void advanceFrames(int n, float dt = 1.0f / 60);
    void advanceSeconds(double seconds, float dt = 1.0f / 60);   // unscaled seconds, exactly

    static int64_t toMicros(double seconds);

private:
    struct Key {
        int64_t due;
        uint64_t seq;   // scheduling order; a repeating call keeps its own
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : seq < o.seq; }
        bool operator==(const Key& o) const = default;
    };
    struct Call {
        uint32_t rec;   // the owner's record
        Fn fn;
        int64_t period;
    };
    // One pending call of an owner; the name lives here, so that asking and cancelling
    // by name never look into the map of all calls.
    struct Held {
        Key key;
        std::string name;
    };
    // An owner's pending calls; free (and reused) while it has none.
    struct Record {
        Owner owner = nullptr;
        std::vector<Held> held;
    };
    uint32_t recordFor(Owner owner);
    void release(uint32_t rec);
    void runDue();
    void unindex(uint32_t rec, const Key& k);

    float scale_ = 1, dt_ = 0, udt_ = 0;
    int64_t timeUs_ = 0, unscaledUs_ = 0;
    double carry_ = 0;   // sub-microsecond rest of scaled time
    uint64_t frames_ = 0, seq_ = 0;
    int fps_ = 60;
    std::map<Key, Call> calls_;
    // Each owner's pending calls, so that cancelling and asking stay cheap with many
    // pending calls.
    std::vector<Record> records_;
    std::vector<uint32_t> freeRecords_;
    std::unordered_map<Owner, uint32_t> recordOf_;
    std::vector<Fn> posted_;
    std::function<void(float)> update_;
    std::mutex inboxMutex_;
    std::condition_variable inboxReady_;
    std::vector<Fn> inbox_;
    std::atomic<int> threadSources_{0};
};

}  // namespace gm
