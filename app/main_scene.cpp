#include "app/main_scene.h"

#include "platform/widgets.h"

namespace gm {

void buildMainScene(Scene& scene) {
    Object& start = scene.create("start");
    start.addChild("title").add<Label>("GRAVENMOOR");
}

}  // namespace gm
