#pragma once
// The hub's wallet row: the counters a player spends most, each a count beside its icon
// ("icon-<key>", which the terminal reads as the counter's name), kept up to date from
// the wallet every frame.
#include <vector>

#include "gear/inventory.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class hubwallet : public Comp<hubwallet> {
public:
    struct Shown {
        Ref<Label> label;
        int inventory::*counter = nullptr;
        int last = -1;
    };
    Ref<inventory> inv;
    std::vector<Shown> shown;

    void update(float) override;
};

// Adds the row as `parent`/wallet, showing `inv`'s gems, gold and gold bars.
hubwallet& buildHubWallet(Object& parent, inventory& inv);

}  // namespace gm
