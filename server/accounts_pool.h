#pragma once
// Password hashing on a few threads of its own, from two bounded queues: the requests of a
// device or session that the account knows go first, so that a flood of sign-ins from
// elsewhere delays a returning player's by little and never refuses it for a full queue.
// The threads start as sign-ins come: a server that nobody signs in to starts none.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gm {

class HashPool {
public:
    HashPool(int threads, size_t bound);
    ~HashPool();   // what waits is dropped; running jobs end first
    HashPool(const HashPool&) = delete;
    HashPool& operator=(const HashPool&) = delete;

    // False when the job's queue already holds `bound` jobs.
    bool post(bool first, std::function<void()> job);

private:
    void work();
    std::mutex m_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> first_, rest_;
    size_t bound_;
    size_t most_;    // threads at most: each is started when a job finds none idle
    size_t idle_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace gm
