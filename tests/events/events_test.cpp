/*
 * Checks the twelve-digit key made from a UTC time, first by passing fixed times to timekey and
 * then by reading gettime while an engine's clock is moved.
 */
#include "events/events.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine.h"
#include "platform/random.h"

namespace gm {
namespace {

TEST(TimeKey, TwelveDigitsFromTheUtcClock) {
    struct Case {
        UtcTime t;
        const char* key;
    };
    // Year, month, day, hour, minute and second take two digits each, padded with zeros: 7 March
    // 2025, 09:05:02 gives 250307090502.
    const Case cases[] = {
        {{2025, 3, 7, 9, 5, 2}, "250307090502"},
        {{2026, 1, 1, 0, 0, 0}, "260101000000"},
        {{2025, 12, 31, 23, 59, 59}, "251231235959"},
        {{2010, 10, 10, 10, 10, 10}, "101010101010"},
        {{2099, 12, 31, 23, 59, 59}, "991231235959"},
    };
    for (const Case& c : cases) EXPECT_EQ(events::timekey(c.t), c.key);
}

TEST(TimeKey, FollowsTheDeviceClockAndSortsInTimeOrder) {
    const auto dir = std::filesystem::temp_directory_path() / ("gm-events-" + secure::text("0123456789abcdef", 12));
    {
        // Starting one second before the new year makes a single step change every field.
        Engine engine({.dataDir = dir, .start = {2025, 12, 31, 23, 59, 59}});
        events& ev = engine.scene().create("events").add<events>();
        const std::string before = ev.gettime();
        EXPECT_EQ(before, "251231235959");
        EXPECT_EQ(ev.gettime(), before);   // same second, same key
        engine.advanceSeconds(1);
        const std::string after = ev.gettime();
        EXPECT_EQ(after, "260101000000");
        // Equal length and largest unit first make plain string comparison follow time within a
        // century.
        EXPECT_LT(before, after);
        engine.clock().set({2025, 3, 7, 9, 5, 2});
        EXPECT_EQ(ev.gettime(), "250307090502");
    }
    // The inner block has destroyed the engine before its data directory is removed.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gm
