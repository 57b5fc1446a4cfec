#pragma once
// The tile rows of the reward tracks (the battle pass and the funds).
#include <string>

#include "gear/smallhero.h"
#include "platform/build.h"
#include "platform/widgets.h"

namespace gm {

// `tiers` tiles "tile0".. under `parent`, numbered in order, each showing `picture` with
// hidden heroob and cancelo marks.
inline void tilerow(Object& parent, int tiers, const std::string& picture) {
    for (int i = 0; i < tiers; ++i) {
        Object& t = parent.addChild("tile" + std::to_string(i));
        smallhero& tile = t.add<smallhero>();
        t.add<Image>(picture);
        tile.index = i;
        tile.heroob = hidden(t, "heroob");
        tile.cancelo = hidden(t, "cancelo");
    }
}

}  // namespace gm
