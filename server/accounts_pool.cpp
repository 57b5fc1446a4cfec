#include "server/accounts_pool.h"

namespace gm {

HashPool::HashPool(int threads, size_t bound) : bound_(bound) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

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
    }
    ready_.notify_one();
    return true;
}

void HashPool::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_);
            ready_.wait(lock, [this] { return stop_ || !first_.empty() || !rest_.empty(); });
            if (stop_) return;
            auto& q = first_.empty() ? rest_ : first_;
            job = std::move(q.front());
            q.pop_front();
        }
        job();
    }
}

}  // namespace gm
