#pragma once
// The picture of a reward track's tile (the battle pass and the funds): the claimable tier
// shows `on`; the tiers claimed show `off`; those ahead show `off` + "-ahead", so that a
// tier not yet reached does not read as claimed.
#include <string>

namespace gm {

inline std::string tilepicture(int tier, int claimedUpTo, bool lit, const std::string& off, const std::string& on) {
    if (lit) return on;
    return tier < claimedUpTo ? off : off + "-ahead";
}

}  // namespace gm
