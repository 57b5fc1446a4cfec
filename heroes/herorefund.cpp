// The refund of a hero. Each amount is the sum of what the matching upgrades cost, taken
// here in closed form so that a broken stored level cannot stall the screen; amounts that
// would pass the 32-bit range saturate.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "heroes/heroinv.h"
#include "heroes/mainhero.h"

namespace gm {
namespace {

using i64 = long long;
constexpr i64 kCap = i64(1) << 40;  // far above INT_MAX; every term stays below it

i64 mul(i64 a, i64 b) {
    if (a <= 0 || b <= 0) return 0;
    return a > kCap / b ? kCap : std::min(a * b, kCap);
}
i64 add(i64 a, i64 b) { return std::min(a + b, kCap); }
int to32(i64 v) { return v > INT_MAX ? INT_MAX : static_cast<int>(v); }
i64 tri(i64 n) { return n <= 0 ? 0 : n % 2 == 0 ? mul(n / 2, n + 1) : mul(n, (n + 1) / 2); }

// Gold of the levels 1 .. lvl-1 that are not multiples of 50: ct x rank x 40 each. Block r
// (levels 50r-49 .. 50r) holds 49 such levels of rank r; a partial block has rank q+1.
i64 levelgold(int ct, int lvl) {
    i64 n = i64(lvl) - 1;
    if (n <= 0) return 0;
    i64 q = n / 50, m = n % 50;
    return mul(ct * 40, add(mul(49, tri(q)), mul(m, q + 1)));
}

// Upstar books of the levels 50r below lvl: ct x rank(50r) x 2 = ct x r x 2.
i64 levelupstar(int ct, int lvl) {
    i64 n = i64(lvl) - 1;
    if (n <= 0) return 0;
    return mul(ct * 2, tri(n / 50));
}

// Sum over l = 1 .. n of (l div step).
i64 sumsteps(i64 n, i64 step) {
    if (n <= 0) return 0;
    i64 q = n / step, m = n % step;
    return add(mul(step, tri(q - 1)), mul(q, m + 1));
}

// Ores of a rune at level r: 10 x (l div 50) + 10 for each l = 1 .. r-1.
i64 runeores(int r) {
    i64 n = i64(r) - 1;
    if (n <= 0) return 0;
    return add(mul(10, n), mul(10, sumsteps(n, 50)));
}

// Books of an item at level e: for each l = 1 .. e-1, 5 x (l div 40) + 5, or
// 50 x (l div 40) + 50 when l + 1 is an evolve level. The evolve levels l = 40k + 39 pay
// 45 x (k + 1) on top of the plain cost.
i64 itembooks(int e) {
    i64 n = i64(e) - 1;
    if (n <= 0) return 0;
    i64 plain = add(mul(5, n), mul(5, sumsteps(n, 40)));
    return add(plain, mul(45, tri((n + 1) / 40)));
}

}  // namespace

herorefund mainhero::getrefund(const gm::heroinv& roster, int slot) {
    herorefund r;
    if (slot < 0 || slot >= gm::heroinv::slots) return r;
    const int ct = getcosttier(roster.heroesindex[slot]);
    const int lvl = roster.heroeslvl[slot];
    const int form = roster.heroesform[slot];

    r.gold = to32(levelgold(ct, lvl));
    r.upstar = to32(levelupstar(ct, lvl));

    i64 upform = 0;
    if (form >= 1) upform = add(upform, ct);
    if (form >= 2) upform = add(upform, 2 * ct);
    i64 magma = 0;
    const int skills[] = {roster.tskill1[slot], roster.tskill2[slot], roster.tskill3[slot],
                          roster.tskill4[slot], roster.tskill5[slot], roster.tskill6[slot]};
    for (int n = 1; n <= 6; ++n) {
        if (skills[n - 1] >= 1) {
            upform = add(upform, 10 * n);
            magma = add(magma, 1000 * n);
        }
    }
    if (roster.tskill7[slot] >= 1) {
        upform = add(upform, 100);
        magma = add(magma, 10000);
    }
    r.upform = to32(upform);
    r.magma = to32(magma);

    // 100 x (j - 2) x (ct - 2) for forms j = 3 .. form; below cost tier 2 this is negative.
    i64 awaken = mul(100 * std::abs(ct - 2), tri(i64(form) - 2));
    r.awakenbooks = ct >= 2 ? to32(awaken) : -to32(awaken);

    r.ores = to32(add(runeores(roster.herorunes1[slot]), runeores(roster.herorunes2[slot])));
    r.bookhp = to32(itembooks(roster.eq1[slot]));
    r.bookattk = to32(itembooks(roster.eq2[slot]));
    r.bookdef = to32(itembooks(roster.eq3[slot]));
    r.bookspd = to32(itembooks(roster.eq4[slot]));
    return r;
}

}  // namespace gm
