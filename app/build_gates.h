#pragma once
// The modes menu of the hub and what the level gates cover, from gates.json. Scene objects
// (below mainob):
//   herochoice/idles/explore: the menu's opener ("EXPLORE")
//   explore (hidden panel): title, close, and per mode <name>: locked (lock mark with the
//     labels name and level; gated modes only) and opener (hidden while locked; label text,
//     the mode's control goes on it)
// Throw DataError naming gates.json and the entry when the file is malformed or names an
// object that is not there.
#include "platform/scene.h"

namespace gm {

class guide;

// Before the modes are built, so that each can put its control on its opener.
void buildExplore(Object& mainob, Object& idles);
// Once the whole hub is built: the gates, level lists, shop offers, pack panels and the
// lineup shortcuts' objects of the guide.
void bindGates(Object& mainob, guide& g);

}  // namespace gm
