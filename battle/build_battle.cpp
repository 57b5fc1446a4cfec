#include "battle/build_battle.h"

#include "battle/battlesys.h"
#include "battle/herotemplates.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace gm {

Ref<battlesys> buildBattle(Scene& scene, const Ref<settings>& set) {
    Object& root = scene.create("battle");
    root.setActive(false);
    battlesys& bm = root.add<battlesys>();
    bm.set = set;

    Object& templates = root.addChild("templates");
    templates.setActive(false);
    bm.herotemplates = buildHeroTemplates(scene, templates, scene.engine().data());

    Ref<battlesys> ref(bm);
    Object& indicator = root.addChild("auto");
    indicator.setActive(false);
    bm.auto_ = ObjRef(indicator);
    root.addChild("autoswitch").add<Button>([ref] {
        if (!ref) return;
        if (shown(ref->auto_))
            ref->autooff();
        else
            ref->autoon();
    });

    // Each speed indicator passes to the next speed when tapped.
    for (int i = 0; i < 3; ++i) {
        Object& spd = root.addChild("speed" + std::to_string(i));
        spd.setActive(i == 0);
        bm.spds.push_back(ObjRef(spd));
    }
    for (int i = 0; i < 3; ++i) {
        bm.spds[i]->add<Button>([ref, i] {
            if (!ref) return;
            show(ref->spds[i], false);
            show(ref->spds[(i + 1) % 3]);
            ref->setspd();
        });
    }
    return ref;
}

}  // namespace gm
