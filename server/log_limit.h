#pragma once
// The server's log under a flood: lines of one kind (the same start, numbers aside) pass a
// few per window and the rest are counted; a line after the window tells how many were
// held back. Lines marked always pass (start, stop, the store failing and recovering).
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace gm::srv {

class LogLimiter {
public:
    using Out = std::function<void(const std::string&)>;
    explicit LogLimiter(Out out) : out_(std::move(out)) {}

    // `now` in seconds of a steady clock.
    void line(const std::string& text, double now, bool always = false);
    // Writes the count of what was held back once its window is over; true while some
    // is still held.
    bool flush(double now);

    static constexpr double kWindow = 10;      // seconds
    static constexpr int kPerKind = 20;        // lines of one kind per window
    static constexpr int kAll = 500;           // lines of every kind per window

private:
    static std::string kindOf(const std::string& text);
    void roll(double now);

    Out out_;
    double windowStart_ = -1e300;
    int shown_ = 0;
    uint64_t held_ = 0;
    std::unordered_map<std::string, int> kinds_;   // lines shown this window, by kind
};

}  // namespace gm::srv
