/*
 * Builds the objects for the skill panel and for awakening, and wires their buttons to transskills
 * and awakenstuff. buildAwaken is the entry point: it creates both components, copies in the
 * references they need, and has buildpanel and buildswap add the child objects. It also attaches
 * to controls that already exist on the hero screen, so main must have its buttons and its dfs
 * object before the call. Panels that open on demand start hidden.
 */
#include "heroes/build_awaken.h"

#include <string>

#include "core/build_helpers.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "heroes/awakenstuff.h"
#include "heroes/mainhero.h"
#include "heroes/power.h"
#include "heroes/transskills.h"
#include "platform/build.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {

namespace {

// The animation sits on the panel and the text in a child label, the layout that the error fields
// of both components expect.
ObjRef errorpanel(Object& parent) {
    Object& e = hidden(parent, "error");
    e.add<Animation>().clips["default"] = 2;
    e.addChild("text").add<Label>();
    return e;
}

void buildpanel(transskills& ts) {
    Object& o = ts.object();
    const Ref<transskills> self(ts);
    ts.empty = "tskillempty";
    Object& panel = hidden(o, "parent");
    ts.parent = panel;
    // Skills are numbered from 1 in object names but from 0 in the lists and in openskill. The
    // lists are filled in this order, so entry n - 1 belongs to skill n.
    for (int n = 1; n <= transskills::skills; ++n) {
        const std::string num = std::to_string(n);
        Object& sk = panel.addChild("skill" + num);
        // n is captured by value, so each button keeps its own number after the loop has moved on.
        sk.add<Button>(tapto(self, [n](transskills& t) { t.openskill(n - 1); }));
        ts.showicons.emplace_back(sk.addChild("icon").add<Image>(ts.empty));
        ts.showstates.emplace_back(sk.addChild("state").add<Label>());
        ts.choose.emplace_back(hidden(sk, "choose"));
        // The first skill has no lock, which shifts this list by one more: locked[0] belongs to
        // skill 2. Code that indexes it must allow for that.
        if (n > 1) ts.locked.emplace_back(hidden(sk, "locked"));
        // Icon names combine skill and option, so the third option of skill 2 is tskill2_3.
        for (int opt = 1; opt <= transskills::options; ++opt)
            ts.icons[static_cast<size_t>(n - 1)].push_back("tskill" + num + "_" + std::to_string(opt));
        ts.bgs.push_back("tskillbg" + num);
    }

    Object& ups = hidden(o, "ups");
    ts.ups = ups;
    ts.showbg = ups.addChild("showbg").add<Image>();
    ts.showicon = ups.addChild("showicon").add<Image>();
    ts.showname = ups.addChild("showname").add<Label>();
    ts.showdisc = ups.addChild("showdisc").add<Label>();
    ups.addChild("back").add<Button>(tapto(self, [](transskills& t) { t.moverback(); }));
    ups.addChild("next").add<Button>(tapto(self, [](transskills& t) { t.movernext(); }));
    Object& price = ups.addChild("price");
    ts.price = price;
    price.addChild("title").add<Label>();   // from the panel labels
    ts.showcost = price.addChild("showcost").add<Label>();
    ts.showcost2 = price.addChild("showcost2").add<Label>();
    Object& upgs = ups.addChild("upgs");
    ts.upgs = upgs;
    upgs.addChild("unlock").add<Button>(tapto(self, [](transskills& t) { t.unlock(); }));
    ups.addChild("choose").add<Button>(tapto(self, [](transskills& t) { t.saver(); }));
    ups.addChild("close").add<Button>(tapto(self, [](transskills& t) { show(t.ups, false); }));

    // There is one effect per skill, in the same order as the skill lists, so one index serves
    // both.
    Object& effects = o.addChild("effects");
    for (int n = 1; n <= transskills::skills; ++n)
        ts.pars.emplace_back(effects.addChild("effect" + std::to_string(n)).add<Particles>());
    ts.unlockaud = o.addChild("unlockaud").add<AudioSource>();
    ts.error = errorpanel(o);
}

// The grade swap works on the selected hero, so its opener sits on the hero screen; the
// panel's control that names the other hero is bound where the hero-pick dialog is built.
void buildswap(awakenstuff& aw, mainhero& main) {
    // The button callback keeps this reference and not the local aw.
    const Ref<awakenstuff> self(aw);
    Object& panel = hidden(aw.object(), "awakenz");
    aw.awakenz = panel;
    label(panel, "title", "Grade swap");
    aw.showswap = label(panel, "showhero");
    label(panel, "text",
          "Swap this hero's kind with that of another hero of the same grade. Levels, gear and skills stay "
          "with each hero.");
    Object& choose = panel.addChild("choose");
    choose.add<Button>();
    // The text takes its number from swapprice, so it follows the amount that choicetransfer
    // charges: at present it reads 500 GEMS.
    label(choose, "text", "Choose a hero: " + std::to_string(awakenstuff::swapprice) + " GEMS");
    Object& close = panel.addChild("close");
    // The callback holds its own reference to the panel, because it runs long after this function
    // has returned.
    close.add<Button>([p = ObjRef(panel)] { show(p, false); });
    label(close, "text", "Close");
    // This message panel is a child of the swap panel and is visible only with it, which is why
    // swapmessages falls back to the general error panel when the swap panel is closed.
    aw.swaperror = messagepanel(panel);
    // Without dfs there is nowhere to put the opener. The panel is complete by then, so openswap
    // can still show it when called from elsewhere.
    if (!main.dfs) return;
    Object& opener = main.dfs->addChild("openswap");
    opener.add<Button>(tapto(self, [](awakenstuff& a) { a.openswap(); }));
    label(opener, "text", "Grade swap");
}

}  // namespace

// The references in db are copied once, here. They have to be set before this call, since a later
// change in db would not reach the two components.
awakenparts buildAwaken(Object& mainob, database& db, mainhero& main, power& pw, const Ref<ygettconstant>& yget) {
    auto& ts = mainob.addChild("transskills").add<transskills>();
    ts.heroinv = db.heroinv;
    ts.inv = db.inventory;
    ts.main = main;
    ts.heroc = db.heroc;
    ts.data = db;
    ts.yget = yget;
    buildpanel(ts);

    auto& aw = mainob.addChild("awakenstuff").add<awakenstuff>();
    Object& ao = aw.object();
    // The effect object starts inactive. awakenhero activates it, plays the particles on it and
    // then looks for an animation among its children, which is the reason for the child object.
    Object& par = hidden(ao, "par");
    par.add<Particles>();
    par.addChild("anim").add<Animation>();
    aw.par = par;
    aw.awakenaud = ao.addChild("awakenaud").add<AudioSource>();
    aw.trsaud = ao.addChild("trsaud").add<AudioSource>();
    aw.error = errorpanel(ao);
    aw.heroinv = db.heroinv;
    aw.inv = db.inventory;
    aw.main = main;
    aw.data = db;
    aw.power = pw;
    aw.heroc = db.heroc;
    // The handler is appended to the button's list, so handlers already there keep working. This
    // is the same button, index 3, that awakenhero relabels with the next price and hides at the
    // last form.
    if (main.buttonso.size() > 3 && main.buttonso[3])
        main.buttonso[3]->onClick.push_back(tapto(Ref<awakenstuff>(aw), [](awakenstuff& a) { a.awakenhero(); }));
    buildswap(aw, main);
    return {ts, aw};
}

}  // namespace gm
