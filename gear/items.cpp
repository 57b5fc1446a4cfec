#include "gear/items.h"

#include "platform/format.h"

namespace gm {

int items::getstats(int x, int lvl) {
    static constexpr int factors[] = {50, 10, 8, 12};
    if (x < 0 || x > 3 || lvl < 1) return 0;
    const int f = factors[x];
    // The running total is a 32-bit float and keeps its fraction; only the result rounds.
    // It only grows, so once it passes the 32-bit range the result is settled.
    constexpr float kBeyond = 2147483648.0f;
    float total = 0;
    for (long long i = 1; i <= lvl && total < kBeyond; ++i) {
        if (i % 40 != 0)
            total += static_cast<float>(f * static_cast<int>(i / 40 + 1));
        else
            total *= 1.2f;
    }
    return roundHalfEven(total);
}

int items::getmax(int herograde) {
    static constexpr int caps[] = {40, 80, 120, 160, 240, 320, 400, 520};
    if (herograde < 1 || herograde > 8) return 0;
    return caps[herograde - 1];
}

int items::getier(int index) {
    return index < 40 ? 0 : index / 40;
}

bool items::evolvesnext(int lvl) {
    return (static_cast<long long>(lvl) + 1) % 40 == 0;
}

int items::getcost(int lvl) {
    const int step = getier(lvl);
    return evolvesnext(lvl) ? 50 * step + 50 : 5 * step + 5;
}

}  // namespace gm
