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
    const uint32_t rec = recordFor(owner);
    calls_.emplace(k, Call{rec, std::move(fn), p});
    records_[rec].held.push_back(Held{k, std::move(name)});
}

uint32_t Loop::recordFor(Owner owner) {
    auto [it, fresh] = recordOf_.try_emplace(owner, 0);
    if (fresh) {
        if (freeRecords_.empty()) {
            it->second = static_cast<uint32_t>(records_.size());
            records_.emplace_back();
        } else {
            it->second = freeRecords_.back();
            freeRecords_.pop_back();
        }
        records_[it->second].owner = owner;
    }
    return it->second;
}

void Loop::release(uint32_t rec) {
    Record& r = records_[rec];
    recordOf_.erase(r.owner);
    r.owner = nullptr;
    // Freed rather than kept: thousands of idle buffers cost more than growing anew.
    std::vector<Held>().swap(r.held);
    freeRecords_.push_back(rec);
}

void Loop::unindex(uint32_t rec, const Key& k) {
    auto& held = records_[rec].held;
    auto pos = std::find_if(held.begin(), held.end(), [&k](const Held& h) { return h.key == k; });
    if (pos != held.end()) {
        if (pos != held.end() - 1) *pos = std::move(held.back());
        held.pop_back();
    }
    if (held.empty()) release(rec);
}

void Loop::cancel(Owner owner, std::string_view name) {
    auto it = recordOf_.find(owner);
    if (it == recordOf_.end()) return;
    const uint32_t rec = it->second;
    // The dropped calls die last: their captures' destructors may schedule again.
    std::vector<decltype(calls_)::node_type> dropped;
    auto& held = records_[rec].held;
    for (size_t i = 0; i < held.size();) {
        if (held[i].name == name) {
            dropped.push_back(calls_.extract(held[i].key));
            if (i + 1 != held.size()) held[i] = std::move(held.back());
            held.pop_back();
        } else {
            ++i;
        }
    }
    if (held.empty()) release(rec);
}

void Loop::cancelAll(Owner owner) {
    auto it = recordOf_.find(owner);
    if (it == recordOf_.end()) return;
    const uint32_t rec = it->second;
    std::vector<decltype(calls_)::node_type> dropped;   // die last, as in cancel
    for (const Held& h : records_[rec].held) dropped.push_back(calls_.extract(h.key));
    release(rec);
}

bool Loop::pending(Owner owner, std::string_view name) const {
    uint32_t hint = UINT32_MAX;
    return pending(owner, name, hint);
}

bool Loop::pending(Owner owner, std::string_view name, uint32_t& hint) const {
    // A free record has no calls, so a stale hint never answers for anyone.
    const Record* r = hint < records_.size() ? &records_[hint] : nullptr;
    if (!r || r->owner != owner || r->held.empty()) {
        auto it = recordOf_.find(owner);
        if (it == recordOf_.end()) return false;
        hint = it->second;
        r = &records_[hint];
    }
    for (const Held& h : r->held)
        if (h.name == name) return true;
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
            const uint32_t rec = node.mapped().rec;
            Fn fn = node.mapped().fn;
            const Key next{k.due + node.mapped().period, k.seq};
            node.key() = next;
            calls_.insert(std::move(node));
            for (Held& h : records_[rec].held)
                if (h.key == k) h.key = next;
            fn();
        } else {
            Call call = std::move(it->second);
            calls_.erase(it);
            unindex(call.rec, k);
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
