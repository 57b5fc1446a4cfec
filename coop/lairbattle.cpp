#include "coop/klair.h"

namespace gm {

void klair::battle() {
    if (!canstart()) return;
    charge();
    self().invoke("go", kRules.godelay, [this] { go(); });
}

void klair::go() { coproom::go(); }
int klair::getct() const { return 0; }
int klair::getrate() const { return 0; }
void klair::sumboss() {}
void klair::won() {}
void klair::gotothat() {}
void klair::showdice() {}
void klair::endz() {}

}  // namespace gm
