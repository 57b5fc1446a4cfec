/*
 * Detects a new day or month and runs the reset steps for it, and words how long ago a member was
 * online. go compares today's codes with fulltime and currentseason and runs the month steps ahead
 * of the day steps. The new day is recorded by markday alone, so without it among the day steps
 * the reset would repeat. onlinecalc stands apart and compares calendar fields, not elapsed
 * seconds.
 */
#include "core/time.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/database.h"
#include "core/ygettconstant.h"
#include "platform/engine.h"

namespace gm {

int time::dungeonchances(int vip) {
    if (vip >= 4000) return 5;
    if (vip >= 100) return 4;
    return 3;
}

int time::journeychances(int vip) {
    // Highest threshold first, so the first match decides: 4000 points give 7, 3999 give 6.
    if (vip >= 25000) return 10;
    if (vip >= 15000) return 9;
    if (vip >= 10000) return 8;
    if (vip >= 4000) return 7;
    if (vip >= 2500) return 6;
    if (vip >= 400) return 5;
    return 4;
}

int time::minechances(int vip) {
    if (vip >= 10000) return 4;
    if (vip >= 1000) return 3;
    return 2;
}

void time::go() {
    const UtcTime now = engine().clock().now();
    today_ = daycode(now.year, now.month, now.day);
    if (today_ == fulltime) return;
    const int month = monthcode(now.year, now.month);
    if (month != currentseason) {
        if (currentseason != 0) run(monthsteps);
        currentseason = month;
        if (data) data->sendnormaldata("arenaseason", currentseason);
    }
    run(daysteps);
}

void time::markday() {
    fulltime = today_;
    if (data) data->sendnormaldata("fulltime", fulltime);
}

void time::run(const std::vector<step>& steps) {
    // A copy, so that a step may change monthsteps or daysteps without upsetting the loop.
    const std::vector<step> list = steps;
    for (const step& s : list) {
        if (!s.name.empty() && data && data->onstep) data->onstep(s.name);
        if (s.run) s.run();
    }
}

std::string time::onlinecalc(int y, int m, int d, int h, int mi) const {
    auto T = [this](int n) { return yget ? yget->gettext(n) : std::string(); };
    const UtcTime now = engine().clock().now();
    const int Y = now.year, M = now.month, D = now.day, H = now.hour, Mi = now.minute;
    const std::string week = ">7 " + T(1180);
    auto days = [&](int k) { return k <= 6 ? std::to_string(k) + " " + T(1180) : week; };
    auto hours = [&](int n) { return n == 1 ? "1 " + T(1183) : std::to_string(n) + T(1181); };
    auto minutes = [&](int n) { return n < 8 ? T(1184) : std::to_string(n) + T(1185); };
    // From 10:50 to 11:20 this gives 60 - 50 + 20 = 30 minutes; at 11:55 the minute has passed 50
    // and it says one hour.
    auto onehour = [&] { return Mi > mi ? "1 " + T(1183) : minutes(60 - mi + Mi); };

    // November to January counts as over a week (1 + 12 reaches 11 + 2); December to January does
    // not and goes on to the day tests.
    if (Y >= y + 2 || M >= m + 2 || (M < m && M + 12 >= m + 2)) return week;
    if (D >= d + 2) return days(D - d);
    if (D < d && D >= 2) {
        // The stored time comes from the database: a month outside the calendar has no length.
        if (m < 1 || m > 12) return "N/A";
        // Last seen on 30 January and now 2 February: 2 + 31 - 30 = 3 days.
        return days(D + daysInMonth(m == 12 ? Y - 1 : Y, m) - d);
    }
    if (D != d) {   // the next day
        if (H >= h) return "1 " + T(1182);
        if (h == 23 && H == 0) return onehour();
        return hours(23 + H - h);
    }
    if (H >= h + 2) return hours(H - h - 1);
    if (H == h + 1) return onehour();
    if (H == h) return minutes(Mi - mi);
    if (h == 23 && H == 0) return onehour();
    return "N/A";
}

}  // namespace gm
