#include "app/main_scene.h"

#include "core/build_hub.h"
#include "core/build_start.h"
#include "core/checko.h"
#include "core/records.h"
#include "core/scenetransition.h"
#include "texts/translation.h"

namespace gm {

void buildMainScene(Scene& scene) {
    StartScene start = buildStart(scene);
    hubparts hub = buildHub(scene, start);
    start.sce->data = hub.hub;
    start.sce->ch = hub.watcher;
    start.trans->ch = hub.watcher;
    hub.watcher->version = start.sce->version;
}

}  // namespace gm
