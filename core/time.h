#pragma once
// The daily and monthly cycle, run once per hub load: a new UTC day refills the daily
// chances and clears the daily flags; a new month first closes the monthly seasons.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"

namespace gm {

class database;
class ygettconstant;

class time : public Comp<time> {
public:
    int fulltime = 0;         // player key "fulltime": day code of the last daily reset
    int currentseason = 0;    // player key "arenaseason": month code of the last monthly reset

    // Set when the scene is assembled, in order: what a new month does to the other
    // components when a season ran before, and what a new day does (`markday` among them:
    // the day code is saved there).
    struct step {
        std::string_view name;        // reported to the load's observer; empty: a plain reset
        std::function<void()> run;
    };
    std::vector<step> monthsteps, daysteps;
    Ref<database> data;
    Ref<ygettconstant> yget;

    // The reset; the hub load calls it once, after the record and before the profile.
    void go();
    // A day step: the day being entered becomes the last reset's.
    void markday();
    // The day code `go` is entering.
    int entering() const { return today_; }

    // A guild member's last-online text from their last-seen UTC time (all 0 for none).
    std::string onlinecalc(int year, int month, int day, int hour, int minute) const;

    // Day code YYMMDD and month code YYYYMM of a UTC date.
    static int daycode(int year, int month, int day) { return (year - 2000) * 10000 + month * 100 + day; }
    static int monthcode(int year, int month) { return year * 100 + month; }

    // Daily allowances by VIP points.
    static int dungeonchances(int vip);
    static int journeychances(int vip);
    static int minechances(int vip);

private:
    int today_ = 0;
    void run(const std::vector<step>& steps);
};

}  // namespace gm
