#include "platform/loop.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace gm {

// Delays beyond this (about 3,000 years) never come due; it keeps the sums in range.
static constexpr int64_t kNever = int64_t(1) << 56;

int64_t Loop::toMicros(double seconds) {
    if (!(seconds > 0)) return 0;   // negative and NaN: now
    if (seconds >= static_cast<double>(kNever) / 1e6) return kNever;
    return std::llround(seconds * 1e6);
}

void Loop::schedule(Owner owner, std::string name, double delay, Fn fn, double period) {
    const Key k{timeUs_ + toMicros(delay), seq_++};
    // A period shorter than a microsecond would repeat forever within one frame.
    const int64_t p = period > 0 ? std::max<int64_t>(1, toMicros(period)) : 0;
    calls_.emplace(k, Call{owner, std::move(name), std::move(fn), p});
    byOwner_[owner].push_back(k);
}

void Loop::unindex(Owner owner, const Key& k) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    auto& keys = it->second;
    auto pos = std::find(keys.begin(), keys.end(), k);
    if (pos != keys.end()) {
        *pos = keys.back();
        keys.pop_back();
    }
    if (keys.empty()) byOwner_.erase(it);
}

void Loop::cancel(Owner owner, std::string_view name) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    auto& keys = it->second;
    for (size_t i = 0; i < keys.size();) {
        auto c = calls_.find(keys[i]);
        if (c != calls_.end() && c->second.name == name) {
            calls_.erase(c);
            keys[i] = keys.back();
            keys.pop_back();
        } else {
            ++i;
        }
    }
    if (keys.empty()) byOwner_.erase(it);
}

void Loop::cancelAll(Owner owner) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return;
    for (const Key& k : it->second) calls_.erase(k);
    byOwner_.erase(it);
}

bool Loop::pending(Owner owner, std::string_view name) const {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return false;
    for (const Key& k : it->second) {
        auto c = calls_.find(k);
        if (c != calls_.end() && c->second.name == name) return true;
    }
    return false;
}

void Loop::runDue() {
    // Calls scheduled from here on get a sequence number >= limit. Such a call is due at
    // the earliest now, so it sorts after every older call due now: the first one met
    // ends the phase.
    const uint64_t limit = seq_;
    for (;;) {
        auto it = calls_.begin();
        if (it == calls_.end() || it->first.due > timeUs_ || it->first.seq >= limit) return;
        const Key k = it->first;
        if (it->second.period > 0) {
            // Stays pending under its next due time; runs a copy, so that cancelling its
            // own name inside the run is safe.
            auto node = calls_.extract(it);
            const Owner owner = node.mapped().owner;
            Fn fn = node.mapped().fn;
            const Key next{k.due + node.mapped().period, k.seq};
            node.key() = next;
            calls_.insert(std::move(node));
            auto& keys = byOwner_[owner];
            std::replace(keys.begin(), keys.end(), k, next);
            fn();
        } else {
            Call call = std::move(it->second);
            calls_.erase(it);
            unindex(call.owner, k);
            call.fn();
        }
    }
}

void Loop::postFromThread(Fn fn) {
    {
        std::lock_guard<std::mutex> lock(inboxMutex_);
        inbox_.push_back(std::move(fn));
    }
    inboxReady_.notify_all();
}

bool Loop::waitForThreadPosts(double seconds) {
    std::unique_lock<std::mutex> lock(inboxMutex_);
    return inboxReady_.wait_for(lock, std::chrono::microseconds(toMicros(seconds)), [this] { return !inbox_.empty(); });
}

void Loop::frame(float unscaledDt) { frameMicros(toMicros(unscaledDt)); }

void Loop::frameMicros(int64_t us) {
    if (us < 0) us = 0;
    // The rounding remainder is carried, so that scaled time stays the exact product.
    const double exact = static_cast<double>(us) * scale_ + carry_;
    const int64_t scaled = std::llround(exact);
    carry_ = exact - static_cast<double>(scaled);
    udt_ = static_cast<float>(static_cast<double>(us) / 1e6);
    dt_ = static_cast<float>(static_cast<double>(scaled) / 1e6);
    unscaledUs_ += us;
    timeUs_ += scaled;
    ++frames_;
    if (update_) update_(dt_);
    runDue();
    {
        std::lock_guard<std::mutex> lock(inboxMutex_);
        for (auto& fn : inbox_) posted_.push_back(std::move(fn));
        inbox_.clear();
    }
    std::vector<Fn> batch;
    batch.swap(posted_);
    for (auto& fn : batch) fn();
}

void Loop::advanceFrames(int n, float dt) {
    const int64_t us = toMicros(dt);
    for (int i = 0; i < n; ++i) frameMicros(us);
}

void Loop::advanceSeconds(double seconds, float dt) {
    const int64_t end = unscaledUs_ + toMicros(seconds);
    const int64_t step = std::max<int64_t>(1, toMicros(dt));
    // Frames of fixed length; the last one may be shorter so that exactly `seconds` pass.
    while (unscaledUs_ < end) frameMicros(std::min(step, end - unscaledUs_));
}

}  // namespace gm
