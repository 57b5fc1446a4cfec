#include "core/menus.h"

namespace gm {

namespace {

void pick(const std::vector<ObjRef>& tabs, int index) {
    for (size_t i = 0; i < tabs.size(); ++i) show(tabs[i], static_cast<int>(i) == index);
}

}  // namespace

void menus::choose(int index) {
    pick(obs1, index);
    // A later list follows only when it lines up with the one before it.
    if (obs2.size() == obs1.size()) pick(obs2, index);
    if (!obs3.empty() && obs3.size() == obs2.size()) pick(obs3, index);
}

}  // namespace gm
