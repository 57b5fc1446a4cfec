#pragma once
// Adding to a player's counters: a sum past the range of the stored integers stays at its end
// instead of wrapping into the opposite sign.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace gm {

inline int addcapped(int counter, int64_t amount) {
    const int64_t v = int64_t{counter} + amount;
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// counter += amount, capped.
inline void addto(int& counter, int64_t amount) { counter = addcapped(counter, amount); }

}  // namespace gm
