#pragma once
// A wallet counter named by its record key, for reward tables kept as scene data.
#include <string_view>

#include "gear/inventory.h"

namespace gm {

// The counter index of a record key, -1 when no counter has that key.
inline int counterindex(std::string_view key) {
    for (int n = 0; n < inventory::kIndexed; ++n)
        if (inventory::keyof(n) == key) return n;
    return -1;
}

// Null when no counter has that key.
inline int* rewardcounter(inventory& inv, std::string_view key) {
    const int n = counterindex(key);
    return n < 0 ? nullptr : inv.counterat(n);
}

}  // namespace gm
