// The idle accrual: ten-minute units from the stored UTC stamp to now, by fixed gap rules
// that stored stamps of every player rely on, and the rewards of those units.
#include "modes/idle/idlestuff.h"

#include <cmath>

#include "core/database.h"
#include "core/gamenotices.h"
#include "core/herochoice.h"
#include "modes/idle/idlebattle.h"
#include "modes/idle/journey.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "shops/Purchaser.h"

namespace gm {

namespace {

// floor(x / k) of the float quotient.
int fl(int x, int k) { return static_cast<int>(std::floor(static_cast<double>(x) / k)); }

}  // namespace

float idlestuff::vipfactor(int vip) {
    if (vip < 20) return 1.0f;
    if (vip < 100) return 1.05f;
    if (vip < 400) return 1.1f;
    if (vip < 1000) return 1.15f;
    if (vip < 1500) return 1.2f;
    if (vip < 15000) return 1.25f;
    if (vip < 25000) return 1.3f;
    return 1.4f;
}

int idlestuff::goldrate(int stage) { return fl(stage - 1, 25) * 4 + 20; }

int idlestuff::exprate(int stage) { return fl(stage - 1, 5) + 10; }

void idlestuff::save(const std::string& key, double value) {
    if (data) data->sendnormaldata(key, value);
}

void idlestuff::stampnow() {
    const UtcTime now = engine().clock().now();
    yearenergy = static_cast<float>(now.year);
    monthenergy = static_cast<float>(now.month);
    dayenergy = static_cast<float>(now.day);
    hourenergy = static_cast<float>(now.hour);
    minuteenergy = static_cast<float>(now.minute);
}

void idlestuff::start() {
    Upd();
    invokeRepeating("Upd", kRepeat, kRepeat, [this] { Upd(); });
    notf();
}

void idlestuff::Upd() {
    static const char* const kStampKeys[5] = {"yearenergy", "monthenergy", "dayenergy", "hourenergy", "minuteenergy"};
    float* const stamp[5] = {&yearenergy, &monthenergy, &dayenergy, &hourenergy, &minuteenergy};

    // While the tutorial runs the stamp follows the clock, so that nothing is owed at its end.
    if (!heroc || heroc->tutorailstate < 3) {
        stampnow();
        for (int i = 0; i < 5; ++i) save(kStampKeys[i], *stamp[i]);
        return;
    }
    float before[5];
    for (int i = 0; i < 5; ++i) before[i] = *stamp[i];

    // The clock is read once for the whole accrual.
    const UtcTime now = engine().clock().now();
    const float y = static_cast<float>(now.year), mo = static_cast<float>(now.month), d = static_cast<float>(now.day),
                h = static_cast<float>(now.hour), mi = static_cast<float>(now.minute);
    float &Y = yearenergy, &Mo = monthenergy, &D = dayenergy, &H = hourenergy, &Mi = minuteenergy;
    int n = 0;
    const auto hours = [&](float span) { return static_cast<int>(6 * (Mi > mi ? span - 1 : span)); };

    // Gaps of two years, months or days earn one day and restart from now.
    if (Y + 2 <= y) n += kDayUnits, stampnow();
    if (Mo + 2 <= mo) n += kDayUnits, stampnow();
    if (Mo > mo && Mo + 2 <= mo + 12) n += kDayUnits, stampnow();
    if (D + 2 <= d) n += kDayUnits, stampnow();
    if (D > d && d >= 2) n += kDayUnits, stampnow();
    // The next day, in the same or the next hour.
    if (D != d && (H == h || H + 1 == h)) {
        n += hours(h + 24 - H);
        Y = y, Mo = mo, D = d;
    }
    // Two or more hours later.
    if (H + 2 <= h) {
        if (h - H + 2 < 25 && D == d) {
            n += hours(h - H);
            Y = y, Mo = mo, D = d;
            H = Mi > mi ? h - 1 : h;
        } else {
            n += kDayUnits;
            stampnow();
        }
    }
    // Hours across midnight; a lower hour than the stamp's is read as the next day.
    if (H > h && H + 2 <= h + 24) {
        if (h + 24 - H + 2 < 25) {
            n += hours(h + 24 - H);
            D = d;
            H = h;
        } else {
            n += kDayUnits;
            Y = y, Mo = mo, D = d;
            H = Mi > mi ? h - 1 : h;
        }
    }
    // The next hour, also across midnight.
    if (H + 1 == h && Mi < mi) n += 6, H = h;
    if (H > h && H + 1 == h + 24 && Mi < mi) n += 6, H = h, D = d;
    // Minutes: a carry into the hour, then whole ten-minute steps.
    if (Mi > mi) Mi -= 60, H = h, D = d;
    while (Mi + 10 < mi) ++n, Mi += 10, H = h, D = d;

    for (int i = 0; i < 5; ++i)
        if (*stamp[i] != before[i]) save(kStampKeys[i], *stamp[i]);
    if (n == 0) return;

    notf();
    if (data) data->notices.post(IdleTimeCredited{});

    const int stage = idle ? idle->stage : 1;
    const float level = heroc->level;
    Random& rnd = engine().random();
    const auto roll = [&rnd] { return rnd.range(0, 100); };
    for (int u = 0; u < n; ++u) {
        idles[0] += 10;
        if (roll() <= 5) ++idles[3];
        if (roll() <= 5) ++idles[4];
        if (roll() < fl(stage, 150) + 1) ++idles[5];
        if (roll() <= 10) ++idles[6];
        if (roll() < fl(stage, 40) + 5) ++idles[static_cast<size_t>(7 + rnd.range(0, 4))];
        if (level >= 10 && roll() < fl(stage, 50) + 5) idles[12] += 5;
        if (level >= 20 && roll() < 4) ++idles[13];
        if (level >= 40 && roll() < 3) ++idles[14];
        if (level >= 100 && roll() < fl(stage, 100) + 1) idles[16] += 5;
    }
    const float v = vipfactor(purch ? purch->vip : 0);
    const float units = static_cast<float>(n);
    const auto rate = [&](int per) { return roundHalfEven(units * static_cast<float>(per) * v); };
    idles[1] += rate(goldrate(stage));
    idles[2] += rate(exprate(stage));
    if (level >= 50) idles[11] += rate(stage <= 1400 ? 10 : stage <= 2800 ? 15 : 20);
    if (level >= 80) idles[15] += rate(stage <= 1400 ? 1 : stage <= 2800 ? 5 : 10);

    if (journey && journey->joruneystarted == 1) {
        journey->jtime += n;
        save("jtime", journey->jtime);
    }
    for (int i = 0; i < kCounters; ++i) save("idles" + std::to_string(i), idles[static_cast<size_t>(i)]);
}

}  // namespace gm
