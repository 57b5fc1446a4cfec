#pragma once
// The settings screen "settings" (hidden until the hub opens it); object paths are listed
// in core/build_start.h.
#include "core/build_start.h"

namespace gm {

Ref<settings> buildSettings(Scene& scene, const StartScene& st, const ObjRef& banlogin);

}  // namespace gm
