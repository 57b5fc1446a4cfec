/*
 * Stateless steps for starting a run, refusing it, and scheduling its automatic repeat on the
 * mode's own component.
 */
#include "modes/idle/resourcerun.h"

#include "battle/battlesys.h"
#include "battle/effects.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "modes/idle/idlebattle.h"

namespace gm::resourcerun {

void showentry(const std::vector<ObjRef>& chance, const std::vector<ObjRef>& energy, int chances) {
    for (const ObjRef& o : chance) show(o, chances > 0);
    for (const ObjRef& o : energy) show(o, chances <= 0);
}

void refuse(const ObjRef& error, const std::string& text) { showmessage(error, text); }

void commonend(Component& mode, const ObjRef& autoob, const ObjRef& ban, herochoice* heroc, Fn next2, Fn next) {
    // Visibility of the mark is the switch. The blocker shown below stays up until the mode's own
    // next step or a cancel hides it.
    if (!shown(autoob)) return;
    if (heroc) heroc->checklvlup2();
    show(ban);
    mode.invoke("next2", 1, std::move(next2));
    mode.invoke("next", 2.5, std::move(next));
}

void clearwin(battlesys* bm) {
    if (!bm || !bm->win) return;
    bm->win->stop();
    if (Object* o = firstmarked(&bm->win->object())) o->setActive(false);
}

// The first-stage refusal shows a message; a visible battle menu refuses silently.
bool held(const Ref<idlebattle>& idle, const battlesys* bm, const ObjRef& error) {
    if (idlebattle::firststage(idle)) {
        refuse(error, idlebattle::firststagenote(idle));
        return true;
    }
    return bm && shown(bm->battlemenu);
}

// The marker is the empty component, and the result is the object carrying it, not the component.
Object* firstmarked(Object* o) {
    if (!o) return nullptr;
    if (empty* e = o->getInChildren<empty>()) return &e->object();
    return nullptr;
}

}  // namespace gm::resourcerun
