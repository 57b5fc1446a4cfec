#include "app/hubwallet.h"

#include <string>

namespace gm {

void hubwallet::update(float) {
    if (!inv) return;
    for (Shown& s : shown) {
        const int v = (*inv).*s.counter;
        if (v == s.last || !s.label) continue;
        s.last = v;
        s.label->setText(std::to_string(v));
    }
}

hubwallet& buildHubWallet(Object& parent, inventory& inv) {
    Object& row = parent.addChild("wallet");
    hubwallet& w = row.add<hubwallet>();
    w.inv = inv;
    const std::pair<const char*, int inventory::*> counters[] = {
        {"diamonds", &inventory::diamonds}, {"gold", &inventory::gold}, {"opgold", &inventory::opgold}};
    for (auto [key, counter] : counters) {
        Object& c = row.addChild(key);
        c.add<Image>(std::string("icon-") + key);
        w.shown.push_back({c.add<Label>(std::to_string(inv.*counter)), counter});
    }
    return w;
}

}  // namespace gm
