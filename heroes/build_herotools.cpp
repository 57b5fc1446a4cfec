/*
 * Builds the reset and break dialogs under the hero screen's object and gives `main` the
 * references its methods work with. The buttons hold no game rules: they show or hide a dialog and
 * call `mainhero`, which works out the previews and carries out the actions. Preview labels and
 * the roster cells' break controls come from deferred functions, so they may not exist yet when
 * buildHerotools returns. The roster grid has to exist before the call, because
 * `roster.heroparent` is read here once.
 */
#include "heroes/build_herotools.h"

#include <string>
#include <vector>

#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "heroes/mainhero.h"
#include "heroes/power.h"
#include "heroes/smhero.h"
#include "platform/build.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {

namespace {

// Counter labels, each beside the icon of what it counts.
std::vector<Ref<Label>> labels(Object& parent, const std::string& name, std::initializer_list<const char*> keys) {
    // Children are named by position, so the order of `keys` decides which label is which: with
    // the wallet keys, child 3 is magma.
    Object& group = parent.addChild(name);
    std::vector<Ref<Label>> out;
    int i = 0;
    for (const char* key : keys) {
        Object& counter = group.addChild(std::to_string(i++));
        out.emplace_back(counter.add<Label>());
        counter.add<Image>(std::string("icon-") + key);
    }
    return out;
}

// The same, made when the group is first shown or its labels are read (`rows` of `main`).
void latelabels(Object& parent, const std::string& name, std::vector<const char*> keys, const Ref<mainhero>& main,
                ListRows<Ref<Label>> mainhero::*rows) {
    // The row is given its parent with an empty `made` list at once, so `main` can refer to the
    // group before it has any label.
    Object& group = parent.addChild(name);
    ((*main).*rows) = {ObjRef(group), {}};
    // The keys move into the closure because the caller's list is gone by the time this runs.
    group.deferChildren([main, rows, keys = std::move(keys)](Object& group) {
        if (!main) return;
        int i = 0;
        for (const char* key : keys) {
            Object& counter = group.addChild(std::to_string(i++));
            ((*main).*rows).made.emplace_back(counter.add<Label>());
            counter.add<Image>(std::string("icon-") + key);
        }
    });
}

}  // namespace

void buildHerotools(mainhero& main, const StartScene& start, database& data, inventory& inv, heroinv& roster,
                    lineup& lu, power& pw) {
    Object& root = main.object();
    const Ref<mainhero> ref(main);
    main.heroinv = roster;
    main.data = data;
    main.inv = inv;
    main.power = pw;
    main.voidz = data.voidz;
    main.lineup = lu;
    main.yget = start.yget;

    // buildHeroScreen appends its five labels to `showres` without a check, so it has to run
    // before this. In the reverse order the list would end up with ten.
    if (main.showres.empty()) main.showres = labels(root, "showres", {"gold", "upstar", "upform", "magma", "awakenbooks"});
    if (!main.error) main.error = messagepanel(root);
    main.resetaud = root.addChild("resetaud").add<AudioSource>();
    main.breakaud = root.addChild("breakaud").add<AudioSource>();

    // Reset: the preview is taken when the panel opens.
    // The dialogs' titles, texts and control texts come from the panel labels.
    Object& reset = hidden(root, "reset");
    const ObjRef resetref(reset);
    label(reset, "title");
    label(reset, "text");
    // The order differs from the break preview's: awakenbooks is label 9 here but label 3 there,
    // so indexes cannot be shared between the two.
    latelabels(reset, "showreset",
               {"gold", "upstar", "upform", "ores", "bookhp", "bookattk", "bookdef", "bookspd", "magma", "awakenbooks"},
               ref, &mainhero::showreset);
    // Reset works on the selected hero, so its opener sits on the hero screen.
    Object* screen = root.child("heroob");
    Object& openreset = (screen ? *screen : root).addChild("openreset");
    openreset.add<Button>(tapto(ref, [resetref](mainhero& m) {
        show(resetref);
        m.calcreset();
    }));
    openreset.add<Label>("Reset");
    Object& confirmreset = reset.addChild("confirm");
    // The panel closes whatever resethero did, since no result is looked at.
    confirmreset.add<Button>(tapto(ref, [resetref](mainhero& m) {
        m.resethero();
        show(resetref, false);
    }));
    label(confirmreset, "text");
    Object& cancelreset = reset.addChild("cancel");
    cancelreset.add<Button>([resetref] { show(resetref, false); });
    label(cancelreset, "text");

    // Break: the preview follows every mark and every break.
    Object& brk = hidden(root, "breakob");
    const ObjRef breakref(brk);
    label(brk, "title");
    label(brk, "text");
    latelabels(brk, "showbreak",
               {"gold", "upstar", "upform", "awakenbooks", "ores", "bookhp", "bookattk", "bookdef", "bookspd", "magma",
                "lava", "darkingot"},
               ref, &mainhero::showbreak);
    Object& openbreak = root.addChild("openbreak");
    openbreak.add<Label>("Break");
    openbreak.add<Button>(tapto(ref, [breakref](mainhero& m) {
        show(breakref);
        m.openbreak();
        m.calcs();
    }));
    Object& confirmbreak = brk.addChild("confirm");
    // Confirming leaves the panel open and break mode on, so more heroes can be marked. The second
    // call brings the preview up to date with the heroes that remain.
    confirmbreak.add<Button>(tapto(ref, [](mainhero& m) {
        m.breakheroes();
        m.calcs();
    }));
    label(confirmbreak, "text");
    Object& closebreak = brk.addChild("close");
    // Leaving break mode is tied to this button; merely hiding the panel would leave the mode on.
    closebreak.add<Button>(tapto(ref, [breakref](mainhero& m) {
        m.closebreak();
        show(breakref, false);
    }));
    // A cell's break control is made with its pieces, on the cell's first need.
    if (Object* grid = roster.heroparent.get())
        grid->deferChildren([ref](Object& g) {
            // The cells must already be children of the grid when this runs, as one added
            // afterwards would get no break control.
            for (const auto& o : g.children()) {
                if (!o->get<smhero>()) continue;
                o->deferChildren([ref](Object& c) {
                    const smhero::pieces& p = c.get<smhero>()->made;
                    // The pieces are made by the cell's own deferred function, and without a break
                    // control there is nothing to bind.
                    if (!p.breakhnadler) return;
                    const ObjRef mark = p.breakoob;
                    // Whether the mark object is shown is itself the toggle state: a first tap
                    // shows it, a second hides it, and the preview is recomputed both times.
                    p.breakhnadler->add<Button>(tapto(ref, [mark](mainhero& m) {
                        show(mark, !shown(mark));
                        m.calcs();
                    }));
                });
            }
        });
}

}  // namespace gm
