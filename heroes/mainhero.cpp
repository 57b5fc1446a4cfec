#include "heroes/mainhero.h"

namespace gm {

int mainhero::getmax(float level) {
    // Rows tested from the top: the first whose upper bound holds gives the cap.
    // 250 and 300 are inclusive bounds where their neighbours are not.
    struct row {
        float upto;
        bool inclusive;
        int cap;
    };
    static constexpr row rows[] = {
        {40, false, 200},   {50, false, 250},   {60, false, 300},   {70, false, 350},
        {80, false, 400},   {90, false, 450},   {100, false, 500},  {110, false, 550},
        {120, false, 600},  {130, false, 650},  {140, false, 700},  {150, false, 750},
        {160, false, 800},  {170, false, 850},  {180, false, 900},  {190, false, 950},
        {200, false, 1000}, {210, false, 1050}, {220, false, 1100}, {230, false, 1150},
        {240, false, 1200}, {250, true, 1250},  {260, false, 1300}, {270, false, 1350},
        {280, false, 1400}, {290, false, 1450}, {300, true, 1500},
    };
    for (const row& r : rows)
        if (r.inclusive ? level <= r.upto : level < r.upto) return r.cap;
    return 0;  // above 300 (or not a number)
}

int mainhero::getcosttier(int index) {
    if (index <= 14) return 1;
    if (index <= 19) return 2;
    if (index <= 24) return 3;
    if (index <= 29) return 4;
    if (index <= 34) return 5;
    if (index <= 39) return 10;  // U costs more than X
    if (index <= 54) return 8;
    return 0;
}

int mainhero::calcrank(int lvl) {
    return lvl <= 50 ? 1 : 1 + (lvl - 1) / 50;
}

float mainhero::herostat(float base, int lvl, int itembonus, hundredth h) {
    // Left to right in single precision, exactly as every builder has computed it.
    float part = h == hundredth::divide ? base / 100.0f : base * 0.01f;
    part = part * static_cast<float>(lvl);
    part = part * static_cast<float>(calcrank(lvl));
    part = part * 0.5f;
    float value = base + part;
    return value + static_cast<float>(itembonus);
}

}  // namespace gm
