/*
 * Feeds the lines from a database listener into a stack and shows them from there one by one, each
 * on a clone of the template.
 */
#include "social/snews.h"

#include "core/herochoice.h"
#include "core/pathseg.h"
#include "gear/inventory.h"
#include "platform/engine.h"
#include "platform/widgets.h"
#include "social/sarena.h"

namespace gm {

void snews::start() {
    if (!heroc || heroc->tutorailstate < 3) return;
    sserver = sarena::group(inventory ? inventory->servername : std::string());
    reference = engine().db();
    exo2 = childseg(reference.child("serverXs"), sserver).child("sarenanew");
    listener_ = exo2.listen(safe([this](const DbResult& r, const Snapshot& s) {
        if (r.completed()) savencall2(s);
    }));
}

void snews::savencall2(const Snapshot& value) {
    // The flag is set whether or not the first event holds a value, so the second event already
    // counts as news.
    if (!first) {
        first = true;
        return;
    }
    if (value.exists()) msgs.push_back(value.text());
}

void snews::update(float dt) {
    if (timer > 0) timer -= dt;
    // With nothing waiting the timer rests at or below 0, so a line arriving then is shown at the
    // next update.
    if (timer > 0 || msgs.empty() || !shownews) return;
    timer = kEvery;
    Object& line = scene().instantiate(*shownews, parent ? parent.get() : &object());
    line.position = shownews->position;
    line.setActive(true);
    if (Label* l = line.get<Label>()) l->setPlayerText(msgs.back());
    msgs.pop_back();
    line.add<newsd>();
}

}  // namespace gm
