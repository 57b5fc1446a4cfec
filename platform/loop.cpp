#include "platform/loop.h"

namespace gm {

void Loop::schedule(Owner owner, std::string name, double delay, Fn fn, double period) {
    if (delay < 0) delay = 0;
    calls_.emplace(Key{time_ + delay, seq_++}, Call{owner, std::move(name), std::move(fn), period});
}

void Loop::cancel(Owner owner, std::string_view name) {
    for (auto it = calls_.begin(); it != calls_.end();)
        it = (it->second.owner == owner && it->second.name == name) ? calls_.erase(it) : std::next(it);
}

void Loop::cancelAll(Owner owner) {
    for (auto it = calls_.begin(); it != calls_.end();)
        it = it->second.owner == owner ? calls_.erase(it) : std::next(it);
}

bool Loop::pending(Owner owner, std::string_view name) const {
    for (const auto& [k, c] : calls_)
        if (c.owner == owner && c.name == name) return true;
    return false;
}

void Loop::runDue() {
    // Calls scheduled while this phase runs wait for a later frame, even with delay 0.
    const uint64_t limit = seq_;
    for (;;) {
        auto it = calls_.begin();
        while (it != calls_.end() && it->first.due <= time_ && it->first.seq >= limit) ++it;
        if (it == calls_.end() || it->first.due > time_) return;
        Call call = std::move(it->second);
        const double due = it->first.due;
        calls_.erase(it);
        if (call.period > 0) {
            Fn copy = call.fn;
            calls_.emplace(Key{due + call.period, seq_++}, Call{call.owner, call.name, std::move(copy), call.period});
        }
        call.fn();
    }
}

void Loop::frame(float unscaledDt) {
    if (unscaledDt < 0) unscaledDt = 0;
    udt_ = unscaledDt;
    dt_ = unscaledDt * scale_;
    unscaled_ += udt_;
    time_ += dt_;
    ++frames_;
    if (update_) update_(dt_);
    runDue();
    std::vector<Fn> batch;
    batch.swap(posted_);
    for (auto& fn : batch) fn();
}

void Loop::advanceFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) frame(dt);
}

void Loop::advanceSeconds(double seconds, float dt) {
    const double end = unscaled_ + seconds - 1e-9;
    // Frames of fixed length; the last one may be shorter so that exactly `seconds` pass.
    while (unscaled_ < end) {
        const double remain = end + 1e-9 - unscaled_;
        frame(static_cast<float>(remain < dt ? remain : dt));
    }
}

}  // namespace gm
