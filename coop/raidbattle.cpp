#include "coop/worldbattle.h"

namespace gm {

void worldbattle::battle() {
    if (!canstart()) return;
    charge();
    self().invoke("go", kRules.godelay, [this] { go(); });
}

void worldbattle::sumboss() {}
void worldbattle::pidfvrs() {}
void worldbattle::won(bool) {}

}  // namespace gm
