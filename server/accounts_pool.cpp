/*
 * Runs posted jobs on threads started as needed: post() queues a job under m_ and wakes a worker,
 * and work() takes from the first queue before the rest until the destructor sets stop_.
 */
#include "server/accounts_pool.h"

#include <algorithm>

namespace gm {

HashPool::HashPool(int threads, size_t bound) : bound_(bound), most_(static_cast<size_t>(std::max(threads, 0))) {}

HashPool::~HashPool() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    ready_.notify_all();
    for (auto& t : threads_) t.join();
}

bool HashPool::post(bool first, std::function<void()> job) {
    {
        std::lock_guard lock(m_);
        auto& q = first ? first_ : rest_;
        if (stop_ || q.size() >= bound_) return false;
        q.push_back(std::move(job));
        // With two jobs waiting, one thread idle and fewer than most_ started, one more starts.
        if (first_.size() + rest_.size() > idle_ && threads_.size() < most_) threads_.emplace_back([this] { work(); });
    }
    ready_.notify_one();
    return true;
}

void HashPool::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_);
            ++idle_;
            ready_.wait(lock, [this] { return stop_ || !first_.empty() || !rest_.empty(); });
            --idle_;
            if (stop_) return;
            auto& q = first_.empty() ? rest_ : first_;
            job = std::move(q.front());
            q.pop_front();
        }
        // Runs without m_, so a long hash holds up neither post() nor the other workers.
        job();
    }
}

}  // namespace gm
