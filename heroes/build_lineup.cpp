/*
 * Builds the lineup screen and the power display from one data file, and connects lineup, power
 * and roster to one another. buildLineup sets the references of `lineup` before it calls
 * buildPanel, because the panel's buttons copy the roster reference while they are being built.
 * The attack and defence views share one panel and one set of position cells, and the buttons
 * switch between them by calling both the lineup and the roster. The power display gets its icons,
 * colours and pop-up length from the same file.
 */
#include "heroes/build_lineup.h"

#include <string>

#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "heroes/power.h"
#include "heroes/smhero.h"
#include "platform/build.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {

namespace {

constexpr const char* kFile = "lineup.json";

// Returns the new object so that a caller can go on with it, as the unequip control does to start
// hidden.
Object& button(Object& parent, const std::string& name, Fn fn) {
    Object& o = parent.addChild(name);
    o.add<Button>(std::move(fn));
    return o;
}

Color color(const DataReader& r) {
    if (r.size() != 4) r.fail("expected [r, g, b, a]");
    return Color::rgba8(r.at(0).integer(), r.at(1).integer(), r.at(2).integer(), r.at(3).integer());
}

void buildPanel(Object& root, lineup& lu, const DataReader& file) {
    const Ref<lineup> ref(lu);
    const DataReader bgs = file.at("bgs");
    // Position cells start with background 0, so this check also guarantees that the entry exists.
    if (bgs.size() != 8) bgs.fail("expected one background per grade tier (8)");
    for (size_t i = 0; i < bgs.size(); ++i) lu.bgs.push_back(bgs.at(i).text());
    lu.empty = file.at("empty").text();

    Object& panel = hidden(root, "panel");
    Object& sm = panel.addChild("sm");
    // Name, `index`, `sm` and `removes` all agree on the position: for i = 4 they are "cell4", 4,
    // `sm[4]` and `removes[4]`. This relies on both lists being empty beforehand.
    for (int i = 0; i < lineup::positions; ++i) {
        Object& c = sm.addChild("cell" + std::to_string(i));
        auto& cell = c.add<smhero>();
        cell.index = i;
        cell.bg = c.add<Image>(lu.bgs[0]);
        cell.made.pic = c.addChild("pic").add<Image>(lu.empty);
        cell.made.choosenone = hidden(c, "choosenone");
        c.add<Button>(tapto(ref, [i](lineup& l) { l.equip(i); }));
        Object& remove = button(c, "unequip", tapto(ref, [i](lineup& l) { l.unequip(i); }));
        remove.setActive(false);
        lu.removes.emplace_back(remove);
        lu.sm.emplace_back(cell);
    }
    const Ref<heroinv> roster = lu.heroinv;
    // A change of view is passed on to both the lineup and the roster, and either is skipped if
    // its reference is empty.
    button(panel, "attack", [ref, roster] {
        if (ref) ref->open();
        if (roster) roster->backtoattack();
    });
    button(panel, "defense", [ref, roster] {
        if (roster) roster->gotodefense();
        if (ref) ref->opendefense();
    });
    const ObjRef panelref(panel);
    // Opening starts on the attack view, whichever view was shown last.
    button(root, "openlineup", [ref, roster, panelref] {
        show(panelref);
        if (ref) ref->open();
        if (roster) roster->backtoattack();
    });
    root.child("openlineup")->add<Label>("Lineup");
    // The panel is hidden even if the lineup is gone. The blocker is hidden too, or it would still
    // cover the panel at the next opening, and the roster goes back to the attack view even when
    // the player leaves from defence.
    button(panel, "back", [ref, roster, panelref] {
        show(panelref, false);
        if (!ref) return;
        ref->close();
        show(ref->ban, false);
        if (roster) roster->backtoattack();
    });

    Object& syncob = hidden(panel, "syncob");
    lu.syncob = syncob;
    lu.syncon = hidden(syncob, "syncon");
    // The switch carries its mark along: on makes the defence lineup follow, off lets it go.
    button(syncob, "switch", tapto(ref, [](lineup& l) {
        // The mark's visibility is the switch state, and it is changed before the lineup is told,
        // so both calls run with the mark already in its new position.
        if (shown(l.syncon)) {
            show(l.syncon, false);
            l.turnsyncoff();
        } else {
            show(l.syncon);
            l.turnsyncon();
        }
    }));
    lu.ban = hidden(panel, "ban");
    lu.showcount = panel.addChild("showcount").add<Label>();
    Object& error = hidden(panel, "error");
    error.add<Animation>().clips["default"] = 2;
    error.add<messagehide>();
    error.addChild("text").add<Label>();
    lu.error = error;
    lu.equipaud = panel.addChild("equipaud").add<AudioSource>();
    lu.unequipaud = panel.addChild("unequipaud").add<AudioSource>();

    // While the screen is shown, a tap on a roster cell picks that hero for a position.
    if (roster && roster->heroparent)
        roster->heroparent->deferChildren([panelref](Object& grid) {
            for (const auto& o : grid.children())
                if (smhero* c = o->get<smhero>()) c->lineup = panelref;
        });
}

void buildPower(power& pw, const DataReader& file) {
    const DataReader r = file.at("power");
    // Gain comes first and loss second in both pairs: frame 0 belongs with colour `one`, frame 1
    // with colour `two`.
    pw.frames = {r.at("gainicon").text(), r.at("lossicon").text()};
    pw.one = color(r.at("gaincolor"));
    pw.two = color(r.at("losscolor"));
    Object& root = pw.object();
    pw.showpower = root.addChild("showpower").add<Label>();
    Object& ani = hidden(root, "ani");
    auto& anim = ani.add<Animation>();
    // The pop-up's length is read from the data file, unlike the error panel's, which is fixed at
    // 2.
    anim.clips["default"] = r.at("popup").number();
    ani.add<messagehide>();
    pw.ani = anim;
    pw.powertxt = ani.addChild("powertxt").add<Label>();
    pw.showf = ani.addChild("showf").add<Image>();
}

}  // namespace

// `hub.lineup` is dereferenced straight away, so it must be set before the call.
void buildLineup(Scene& scene, database& hub, power& pw, const StartScene& start, const Ref<awakenstuff>& titles) {
    const DataReader file(kFile, scene.engine().data().load(kFile));
    lineup& lu = *hub.lineup;
    lu.heroinv = hub.heroinv;
    lu.power = pw;
    lu.heroc = hub.heroc;
    lu.data = hub;
    lu.yget = start.yget;
    buildPanel(lu.object(), lu, file);

    // `lineup` and `power` refer to each other, so both objects must exist before either is wired.
    pw.heroinv = hub.heroinv;
    pw.lineup = hub.lineup;
    pw.bm = start.bm;
    pw.heroc = hub.heroc;
    pw.data = hub;
    pw.yget = start.yget;
    pw.awakenstuff = titles;
    buildPower(pw, file);
}

}  // namespace gm
