#include "gear/runes.h"

#include "platform/format.h"

namespace gm {

int runes::getier(int index) {
    return index < 50 ? 0 : index / 50;
}

int runes::getmax(int herograde) {
    return herograde >= 1 && herograde <= 8 ? 50 * herograde : 0;
}

int runes::getcost(int lvl) {
    return 10 * getier(lvl) + 10;
}

bool runes::isopen(int index, int herolvl) {
    return herolvl > (index == 0 ? 100 : 300);
}

std::string runes::getperctext(int lvl) {
    const float p = static_cast<float>(lvl) * 0.25f;
    // The number drops its leading zero below 1, so low levels put "+0" in front.
    return (lvl < 4 ? "+0" : "+") + fmtUpTo(p, 2) + "%";
}

}  // namespace gm
