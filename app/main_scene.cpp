#include "app/main_scene.h"

#include "core/build_start.h"

namespace gm {

void buildMainScene(Scene& scene) {
    StartScene start = buildStart(scene);
    (void)start;
}

}  // namespace gm
