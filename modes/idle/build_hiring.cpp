/*
 * Builds the hire screen beneath the hiring object and hands that object the widgets it works
 * with. Links come first, then one cell per offer, the view of the hired figure, the message panel
 * and the close control. The panel is registered with the explore menu last, under "hire".
 */
#include <string>

#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "modes/idle/build_resourcemodes.h"
#include "modes/idle/hiring.h"
#include "platform/build.h"

namespace gm {

void buildHiring(database& db, const StartScene& start, exploremenu& explore) {
    if (!db.hiring) return;
    hiring& h = *db.hiring;
    h.local = start.local;
    h.heroc = db.heroc;
    h.bm = start.bm;
    h.data = db;
    const Ref<hiring> self(h);
    Object& panel = hidden(h.object(), "panel");
    h.title = label(panel, "title");
    h.help = label(panel, "help");
    Object& offers = panel.addChild("offers");
    for (int i = 0; i < hiring::kOffers; ++i) {
        Object& o = offers.addChild("offer" + std::to_string(i));
        // parents, shownames and showhiringchance gain one entry per pass, so index i means offer
        // i in each of them.
        h.parents.emplace_back(o.addChild("stand"));
        // The hire control carries the offer's name, so that each reads apart.
        Object& b = o.addChild("hire");
        // i is captured by value: the control in "offer2" calls hiref(2) long after the loop has
        // ended.
        b.add<Button>(tapto(self, [i](hiring& m) { m.hiref(i); }));
        h.shownames.push_back(label(b, "name"));
        h.showhiringchance.push_back(label(b, "text"));
    }
    Object& hired = panel.addChild("hired");
    h.tenthpic = hidden(hired, "tenthpic").add<Image>();
    Object& placeholder = hired.addChild("hirez");
    h.hirez = placeholder;
    h.hiretxt = label(placeholder, "text");
    h.error = messagepanel(panel);
    Object& close = panel.addChild("close");
    label(close, "text", "BACK");
    explore.closes(panel, close);
    explore.add("hire", panel);
}

}  // namespace gm
