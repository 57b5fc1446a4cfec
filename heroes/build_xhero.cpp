/*
 * Builds the forge screen, where eight sacrifice controls, a progress bar and a summon control all
 * act through `xhero`. The `ban` overlay is the state they share: while it is shown, the controls
 * made by `control` and the screen's close button ignore taps. Closing the summon result hides the
 * overlay and frees them again. Counters and effects are made on first need, while the rest is
 * built at once.
 */
#include "heroes/build_xhero.h"

#include <string>
#include <vector>

#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "heroes/xhero.h"
#include "platform/build.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {

namespace {

}  // namespace

void buildXhero(xhero& forge, const StartScene& start, database& data, inventory& inv, heroinv& roster) {
    Object& root = forge.object();
    const Ref<xhero> ref(forge);
    forge.heroinv = roster;
    forge.inv = inv;
    forge.data = data;
    forge.bm = start.bm;
    forge.yget = start.yget;

    Object& screen = hidden(root, "screen");
    const ObjRef screenref(screen);
    // Made early so that the controls below can capture a reference to it; its button and its
    // place in the order come later.
    Object& ban = hidden(screen, "ban");
    // The overlay covers every control of the screen but the result's close control.
    const ObjRef banref(ban);
    // Takes a pointer to a method, so one handler serves the sacrifices, summon, back and next.
    // The overlay is checked at each tap, not when the control is built.
    auto control = [&](Object& parent, const std::string& name, void (xhero::*op)()) -> Object& {
        Object& o = parent.addChild(name);
        o.add<Button>([ref, banref, op] {
            if (ref && !shown(banref)) ((*ref).*op)();
        });
        return o;
    };

    Object& enter = root.addChild("enter");
    enter.add<Label>("X-Hero Forge");
    enter.add<Button>([ref, screenref] {
        show(screenref);
        if (ref) ref->open();
    });
    // Closing while the overlay is up would also hide the result panel, and with it the control
    // that lifts the overlay.
    screen.addChild("close").add<Button>([screenref, banref] {
        if (!shown(banref)) show(screenref, false);
    });

    Object& counters = screen.addChild("showres");
    Object& effects = screen.addChild("pars");
    void (xhero::*const sacrifices[])() = {&xhero::sacrifice1, &xhero::sacrifice2, &xhero::sacrifice3,
                                           &xhero::sacrifice4, &xhero::sacrifice5, &xhero::sacrifice6,
                                           &xhero::sacrifice7, &xhero::sacrifice8};
    // Each counter sits beside the icon of what its sacrifice pays.
    const char* pays[] = {"ores", "itembooks", "awakenbooks", "upstar", "magma", "darkingot", "gold", "upform"};
    // Names count from 1, lists from 0: "sacrifice6" calls `sacrifices[5]` and belongs with
    // counter 5, darkingot, and effect 5.
    for (int i = 0; i < 8; ++i) control(screen, "sacrifice" + std::to_string(i + 1), sacrifices[i]);
    // The counters and the effects are made when the screen is first shown or they are read.
    forge.showres = {ObjRef(counters), {}};
    // The names are copied into the closure because the local array no longer exists when the
    // counters are made.
    counters.deferChildren([ref, pays = std::vector<std::string>(std::begin(pays), std::end(pays))](Object& counters) {
        for (size_t i = 0; i < pays.size(); ++i) {
            Object& counter = counters.addChild(std::to_string(i));
            ref->showres.made.emplace_back(counter.add<Label>());
            counter.add<Image>("icon-" + pays[i]);
        }
    });
    forge.pars = {ObjRef(effects), {}};
    effects.deferChildren([ref](Object& effects) {
        for (int i = 0; i < 8; ++i) ref->pars.made.emplace_back(effects.addChild(std::to_string(i)).add<Particles>());
    });
    forge.aud = screen.addChild("aud").add<AudioSource>();
    forge.aud2 = screen.addChild("aud2").add<AudioSource>();
    Image& fill = screen.addChild("barfill").add<Image>();
    fill.setFill(0);
    forge.barfill = fill;
    forge.showbar = screen.addChild("showbar").add<Label>();
    Object& summonob = control(screen, "summonob", &xhero::summon);
    summonob.setActive(false);
    forge.summonob = summonob;
    control(screen, "back", &xhero::back);
    control(screen, "next", &xhero::next);
    forge.stand = screen.addChild("stand");
    forge.sumaud = screen.addChild("sumaud").add<Particles>();

    Object& error = hidden(screen, "error");
    error.add<Animation>().clips["default"] = 2;
    error.add<messagehide>();
    error.addChild("text").add<Label>();
    forge.error = error;

    ban.add<Button>();   // swallows taps
    // Moves the overlay from its early place to the last one, above the siblings added so far. The
    // result panel is added after this and so stays on top; any other control added below this
    // line would escape the overlay too.
    ban.setSiblingIndex(static_cast<int>(screen.childCount()) - 1);
    forge.ban = banref;

    Object& anip = hidden(screen, "anip");
    anip.add<Animator>().lengths["sum"] = 1;
    forge.anip = anip;
    forge.stand2 = anip.addChild("stand2");
    const ObjRef anipref(anip);
    Button& butz = anip.addChild("butz").add<Button>([ref, anipref, banref] {
        if (ref) ref->closes();
        show(anipref, false);
        show(banref, false);
    });
    // Starts inert, so the result cannot be closed until the button is enabled through
    // `forge.butz`.
    butz.interactable = false;
    forge.butz = butz;
}

}  // namespace gm
