#pragma once
// The device clock, always read as UTC. In virtual time it starts at a set instant and
// moves with the loop's unscaled time; in real time it follows the system clock.
#include <cstdint>

namespace gm {

struct UtcTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

int daysInMonth(int year, int month);
int64_t toEpoch(const UtcTime& t);     // seconds since 1970-01-01 UTC
UtcTime fromEpoch(int64_t seconds);

class Loop;

class Clock {
public:
    // Real clock.
    Clock() = default;
    // Virtual clock starting at `start`, advanced by `loop`'s unscaled time.
    Clock(const Loop& loop, const UtcTime& start);

    int64_t nowEpoch() const;
    UtcTime now() const { return fromEpoch(nowEpoch()); }
    // Tests move the device clock (a phone's clock can jump).
    void set(const UtcTime& t);

private:
    const Loop* loop_ = nullptr;
    int64_t base_ = 0;
    int64_t baseLoop_ = 0;   // the loop's unscaled microseconds at base_
    bool virtual_ = false;
    int64_t offset_ = 0;
};

}  // namespace gm
