#include "app/main_scene.h"

#include "app/build_hub.h"
#include "app/build_start.h"
#include "core/checko.h"
#include "core/records.h"
#include "core/scenetransition.h"
#include "texts/build_texts.h"
#include "texts/translation.h"

namespace gm {

void buildMainScene(Scene& scene) {
    StartScene start = buildStart(scene);
    hubparts hub = buildHub(scene, start);
    start.sce->data = hub.hub;
    start.sce->ch = hub.watcher;
    start.trans->ch = hub.watcher;
    hub.watcher->version = start.sce->version;
    // Last: the labels of every panel are in the scene now.
    bindtexts(scene, *start.trans, start.yget);
    // Rows made later are bound to their texts and take the language as they are made: the
    // binding and the language walks pass over rows not made yet.
    scene.onChildrenMade([t = start.trans](Object& o) {
        if (t) t->childrenmade(o);
    });
}

}  // namespace gm
