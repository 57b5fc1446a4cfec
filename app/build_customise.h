#pragma once
// The profile's customisation lists under mainob/herochoice/customise: pics/pic0..24,
// frames/frame0..12 and titles/title0..11, made when first shown or looked into. Locked
// entries carry a child "lock" (the overlay, kept in the profile's lock lists); the
// pictures from 15 on and the frames from 3 on carry a child "vip", the VIP level that
// unlocks them.
#include <string>
#include <vector>

#include "platform/scene.h"

namespace gm {

class herochoice;
struct StartScene;

struct customisetexts {
    std::string locked;                 // a lock overlay's caption
    std::string frame;                  // a frame's caption, before its number
    int firstlockedpic = 15;            // the picture of the first picture lock
    std::vector<std::string> titles;    // one per title
};

void buildCustomiseLists(Object& customise, herochoice& heroc, const StartScene& start, customisetexts texts);

}  // namespace gm
