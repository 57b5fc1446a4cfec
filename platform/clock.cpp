/*
 * Converts between UTC calendar fields and epoch seconds, and reads the device time on top of
 * that. A virtual clock adds the loop's elapsed time to a base instant; a real one adds an offset
 * to the system clock, so set() never touches the system itself.
 */
#include "platform/clock.h"

#include <chrono>

#include "platform/loop.h"

namespace gm {

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) {
        // 2000 is a leap year, 1900 is not.
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return days[(month - 1) % 12];
}

// Days from civil date (Howard Hinnant's algorithm).
static int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so that the leap day comes last; January and February belong
    // to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // 1970-01-01 becomes day 306 of the year from March 1969.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

int64_t toEpoch(const UtcTime& t) {
    return daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400 +
           t.hour * 3600 + t.minute * 60 + t.second;
}

UtcTime fromEpoch(int64_t s) {
    // Rounds down, also before 1970: -1 gives day -1 and second 86399, which is 23:59:59.
    int64_t z = s >= 0 ? s / 86400 : (s - 86399) / 86400;
    int64_t secs = s - z * 86400;
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp + (mp < 10 ? 3 : -9);
    UtcTime t;
    // Back from years that begin in March to civil ones.
    t.year = static_cast<int>(y + (m <= 2));
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    t.hour = static_cast<int>(secs / 3600);
    t.minute = static_cast<int>(secs % 3600 / 60);
    t.second = static_cast<int>(secs % 60);
    return t;
}

Clock::Clock(const Loop& loop, const UtcTime& start)
    : loop_(&loop), base_(toEpoch(start)), baseLoop_(loop.unscaledMicros()), virtual_(true) {}

int64_t Clock::nowEpoch() const {
    if (virtual_) return base_ + (loop_->unscaledMicros() - baseLoop_) / 1000000;
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + offset_;
}

void Clock::set(const UtcTime& t) {
    if (virtual_) {
        // Both bases move together; otherwise the time already elapsed would be added to the new
        // instant.
        base_ = toEpoch(t);
        baseLoop_ = loop_->unscaledMicros();
    } else {
        using namespace std::chrono;
        offset_ = toEpoch(t) - duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    }
}

}  // namespace gm
