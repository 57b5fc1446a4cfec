#pragma once
// The guild-boss period of a UTC date: a Friday or Saturday belongs to the period that
// starts on that Friday (the boss period), a Sunday to Thursday to the period that starts
// on that Sunday (a closed period). A period is keyed by its first day as YYMMDD without a
// leading zero on the year; "0" stands for no stored period.
#include <string>

#include "platform/clock.h"

namespace gm::guildperiod {

// 0 Sunday .. 6 Saturday.
int weekday(int year, int month, int day);
inline bool friday(const UtcTime& t) { return weekday(t.year, t.month, t.day) == 5; }
inline bool saturday(const UtcTime& t) { return weekday(t.year, t.month, t.day) == 6; }
inline bool bossday(const UtcTime& t) { return friday(t) || saturday(t); }
// The first day of the period holding `t` (time of day 0).
UtcTime first(const UtcTime& t);
// The key of the date year/month/day; "0" for year 0.
std::string key(int year, int month, int day);
inline std::string key(const UtcTime& t) { return key(t.year, t.month, t.day); }
// Days from a Sunday..Thursday to the next Friday (5..1); 0 on a Friday or Saturday.
int daystofriday(const UtcTime& t);
// Boss band of the day of the month: 1-6 band 0, 7-12 band 1, ..., 25-31 band 4.
int band(int dayofmonth);

}  // namespace gm::guildperiod
