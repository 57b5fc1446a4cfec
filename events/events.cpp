/*
 * Writes a UTC time from year down to second, so 2024-03-05 07:08:09 becomes 240305070809.
 */
#include "events/events.h"

#include "platform/engine.h"

namespace gm {

// Without the leading zero, keys would differ in length and sort wrongly.
static void two(std::string& out, int v) {
    if (v < 10) out += '0';
    out += std::to_string(v);
}

std::string events::timekey(const UtcTime& t) {
    std::string key = std::to_string(t.year - 2000);
    two(key, t.month);
    two(key, t.day);
    two(key, t.hour);
    two(key, t.minute);
    two(key, t.second);
    return key;
}

std::string events::gettime() const { return timekey(engine().clock().now()); }

}  // namespace gm
