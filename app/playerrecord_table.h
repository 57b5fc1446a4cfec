#pragma once
// The player record and the public profile as the hub load reads them, in load order.
#include <span>

#include "core/playerrecord.h"

namespace gm {

// `serverXs/<server>/users/<uid>`.
std::span<const recordkey> playerrecord();
// `serverXs/<server>/playerdata/<uid>/forshow`.
std::span<const recordkey> publicprofile();

}  // namespace gm
