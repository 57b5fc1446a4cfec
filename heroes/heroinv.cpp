#include "heroes/heroinv.h"

namespace gm {

heroinv::heroinv() {
    heroesindex.fill(-1);
    voidf.fill(-1);
}

int heroinv::getier(int kind) {
    if (kind <= 4) return 1;
    if (kind <= 9) return 2;
    if (kind <= 14) return 3;
    if (kind <= 19) return 4;
    if (kind <= 24) return 5;
    if (kind <= 29) return 6;
    if (kind <= 34) return 7;
    if (kind <= 54) return 8;
    return 1;
}

}  // namespace gm
