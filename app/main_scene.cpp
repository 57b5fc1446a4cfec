#include "app/main_scene.h"

#include "core/build_hub.h"
#include "core/records.h"
#include "platform/widgets.h"

namespace gm {

void buildMainScene(Scene& scene) {
    Object& start = scene.create("start");
    start.addChild("title").add<Label>("GRAVENMOOR");
    auto& server = scene.create("server").add<data>();
    auto& local = scene.create("local").add<data1>();
    buildHub(scene, server, local, &start);
}

}  // namespace gm
