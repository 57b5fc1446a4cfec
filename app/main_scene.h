#pragma once
// The scene "Main": every feature folder contributes the objects and components it owns
// and the references between them.
#include "platform/scene.h"

namespace gm {

void buildMainScene(Scene& scene);

}  // namespace gm
