/*
 * Does the calendar arithmetic of the boss period on whole UTC days, with weekday() as the base
 * for the other date rules.
 */
#include "guilds/guildperiod.h"

#include <cstdio>

namespace gm::guildperiod {

// Day 0 gives (0 + 7 + 4) % 7 = 4, a Thursday; the extra 7 keeps the result from going negative
// before 1970.
int weekday(int year, int month, int day) {
    const int64_t days = toEpoch(UtcTime{year, month, day, 0, 0, 0}) / 86400;
    // 1970-01-01 was a Thursday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

UtcTime first(const UtcTime& t) {
    UtcTime d{t.year, t.month, t.day, 0, 0, 0};
    int wd = weekday(d.year, d.month, d.day);
    // Friday and Saturday step back to the Friday; Sunday..Thursday to the Sunday.
    const int back = wd == 5 ? 0 : wd == 6 ? 1 : wd;
    // Subtracting in epoch seconds carries over month and year ends; a Wednesday (3) goes back
    // three days to Sunday.
    return fromEpoch(toEpoch(d) - int64_t{back} * 86400);
}

std::string key(int year, int month, int day) {
    if (year == 0) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d%02d%02d", year - 2000, month, day);
    return buf;
}

int daystofriday(const UtcTime& t) {
    const int wd = weekday(t.year, t.month, t.day);
    return wd >= 5 ? 0 : 5 - wd;
}

int band(int dayofmonth) {
    if (dayofmonth <= 6) return 0;
    if (dayofmonth <= 12) return 1;
    if (dayofmonth <= 18) return 2;
    if (dayofmonth <= 24) return 3;
    return 4;
}

}  // namespace gm::guildperiod
