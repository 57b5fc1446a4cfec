/*
 * Builds the hero catalogue with its summon reveal, then the inventory panel, and links the two.
 * The catalogue comes first because the inventory takes references to its panel and to its summon
 * and switch buttons. The catalogue component is created here, while the inventory component must
 * already exist in the database object, since it is dereferenced unchecked. The counters' cells
 * are the one part put off: a callback makes them on first use and files them in the inventory's
 * list.
 */
#include "gear/build_inventory.h"

#include <string>

#include "battle/battlesys.h"
#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "gear/inventory.h"
#include "gear/skillsdisc.h"
#include "gear/smallhero.h"
#include "heroes/mainhero.h"
#include "heroes/power.h"
#include "platform/build.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {

namespace {

// The hero screen's error panel, shared by every refusal of the hero screen area.
void errorpanel(mainhero& main) {
    if (!main.error) main.error = messagepanel(main.object());
}

skillsdisc& buildCatalogue(Scene& scene, const StartScene& start, Object& mainob, database& db, mainhero& main,
                           power& pw) {
    Object& o = mainob.addChild("skillsdisc");
    skillsdisc& c = o.add<skillsdisc>();
    c.local = start.local;
    c.loadskills(scene.engine().data());
    c.main = main;
    c.bm = start.bm;
    c.inv = db.inventory;
    c.heroinv = db.heroinv;
    c.data = db;
    c.power = pw;
    Ref<skillsdisc> cr(c);

    Object& shows = hidden(o, "shows");
    // The order is fixed by skillsdisc::choose, which writes by index: 0 is the name, 1 to 4 the
    // stats and 5 to 7 the skill texts.
    for (const char* n : {"name", "health", "attack", "defence", "speed", "skill1", "skill2", "skill3"})
        c.showstats.push_back(label(shows, n));
    // icon1 lands at index 0, which choose fills from the hero screen's skills1 list, and so on to
    // icon3 and skills3.
    for (int i = 1; i <= 3; ++i) c.skillsicons.emplace_back(shows.addChild("icon" + std::to_string(i)).add<Image>());
    c.stand = shows.addChild("stand");
    shows.addChild("next").add<Button>(tapto(cr, [](skillsdisc& s) { s.next(); }));
    shows.addChild("back").add<Button>(tapto(cr, [](skillsdisc& s) { s.back(); }));
    shows.addChild("confirm").add<Button>(tapto(cr, [](skillsdisc& s) { s.confirm(); }));
    // Starts hidden beside a visible summon confirm, so the catalogue opens for summoning unless
    // something swaps the two.
    hidden(shows, "switch").add<Button>(tapto(cr, [](skillsdisc& s) { s.switchonfirm(); }));

    Object& firs = hidden(o, "firs");
    c.firs = firs;
    Animator& anis = firs.addChild("anis").add<Animator>();
    // The clip name has to match the one delz1sp plays.
    anis.lengths["sum"] = 1.27f;
    c.anis = anis;
    c.showname = label(firs, "showname");
    Object& tier = firs.addChild("tier");
    c.tier = tier.add<Image>();
    c.showtier = label(tier, "showtier");
    c.heroparent = firs.addChild("heroparent");
    c.effectparent = firs.addChild("effectparent");
    // The grade table in catalogue.cpp picks from this list by position: bg 3 is "grade-A" and bg
    // 7 is "grade-U". Inserting an entry in the middle would shift the backgrounds of the grades
    // after it.
    c.bgs = {"grade-D", "grade-C", "grade-B", "grade-A", "grade-S", "grade-SS", "grade-SSS", "grade-U", "grade-X"};

    Object& ban = hidden(o, "ban");
    ban.add<Button>();   // swallows taps while a reveal runs
    c.ban = ban;
    // Closing the reveal also lifts the overlay, which the catalogue leaves shown.
    Object& close = hidden(firs, "close");
    ObjRef firsr(firs), banr(ban);
    close.add<Button>(tapto(cr, [firsr, banr](skillsdisc& s) {
        // closes goes first and drops the hero model and resets the animator; the panels are
        // hidden after it.
        s.closes();
        show(firsr, false);
        show(banr, false);
    }));
    c.close = close;

    // A template that stays hidden: each summon copies it and switches the copy on.
    Object& effect = hidden(o, "effect");
    Particles& p = effect.add<Particles>();
    // Equal to kEffectLife in catalogue.cpp, the time after which a copy is destroyed; a longer
    // effect here would be cut off unless that value grows too.
    p.duration = 1.2f;
    effect.add<AudioSource>().clipLength = 1.2f;
    c.particleffect = effect;
    c.switchaud = o.addChild("switchaud").add<AudioSource>();
    return c;
}

}  // namespace

void buildInventory(Scene& scene, const StartScene& start, Object& mainob, database& db, mainhero& main, power& pw) {
    errorpanel(main);
    skillsdisc& cat = buildCatalogue(scene, start, mainob, db, main, pw);
    inventory& inv = *db.inventory;
    Object& o = inv.object();
    Ref<inventory> ir(inv);

    inv.skilld = cat;
    inv.main = main;
    inv.heroinv = db.heroinv;
    inv.ygettconstant = start.yget;
    inv.aud = o.addChild("aud").add<AudioSource>();
    inv.aud2 = o.addChild("aud2").add<AudioSource>();

    Object& panel = hidden(o, "invob");
    inv.invob = panel;
    // The title, the counters' names and the captions come from the panel labels.
    label(panel, "title");
    // A picture's place in the list is the counter's index and its name comes from the counter's
    // key, so a new counter needs a sprite called "icon-" plus its key.
    for (int n = 0; n < inventory::kIndexed; ++n) inv.pics.push_back("icon-" + std::string(inventory::keyof(n)));
    // The counters' cells are made when the panel is first shown or its cells are read, in
    // their places after the title.
    inv.sm = {ObjRef(panel), {}};
    // Runs on a later call, so it reaches the inventory through a reference and makes nothing if
    // that is gone.
    const auto cells = [ir](Object& p) {
        if (!ir) return;
        inventory& x = *ir;
        for (int n = 0; n < inventory::kIndexed; ++n) {
            Object& cell = p.addChild("cell" + std::to_string(n));
            smallhero& sm = cell.add<smallhero>();
            sm.index = n;
            label(cell, "name");
            sm.showlevel = label(cell, "showlevel");
            sm.heroob = hidden(cell, "heroob");
            sm.cancelo = hidden(cell, "cancelo");
            cell.add<Button>(tapto(ir, [n](inventory& i) { i.choose(n); }));
            x.sm.made.emplace_back(sm);
            cell.addChild("icon").add<Image>(x.pics[static_cast<size_t>(n)]);
            // By now the panel's other children exist and a new one would come last. The title is
            // child 0, so cell 0 moves to place 1 and cell 30 to place 31.
            cell.setSiblingIndex(1 + n);
        }
    };
    inv.pic = panel.addChild("pic").add<Image>();
    // showchoosen is read by position: count, name, source, use. The two captions between them are
    // left out of the list on purpose, as their text does not depend on the choice.
    inv.showchoosen.push_back(label(panel, "count"));
    inv.showchoosen.push_back(label(panel, "name"));
    label(panel, "sourcetitle");
    inv.showchoosen.push_back(label(panel, "source"));
    label(panel, "usetitle");
    inv.showchoosen.push_back(label(panel, "use"));
    // Both open buttons sit under one hidden parent, so a single switch shows or hides the pair.
    Object& openob = hidden(panel, "openob");
    inv.openob = openob;
    Object& openone = openob.addChild("open");
    openone.add<Button>(tapto(ir, [](inventory& i) { i.openbook(); }));
    label(openone, "text");
    Object& openall = openob.addChild("openall");
    openall.add<Button>(tapto(ir, [](inventory& i) { i.openallbook(); }));
    label(openall, "text");
    Object& reward = panel.addChild("reward");
    Animation& ani = reward.add<Animation>();
    ani.clips["default"] = 1.5f;
    inv.ani = ani;
    inv.pico = reward.addChild("icon").add<Image>();
    inv.showamount = label(reward, "amount");
    ObjRef pr(panel);
    panel.addChild("close").add<Button>([pr] { show(pr, false); });
    // Last: a new child makes the deferred ones.
    panel.deferChildren(cells);
    Object& opener = o.addChild("button");
    opener.add<Label>("Inventory");
    // The panel is shown before open runs, so the cells have been made by then.
    opener.add<Button>(tapto(ir, [pr](inventory& i) {
        show(pr);
        i.open();
    }));

    // Found by name, so "shows", "confirm" and "switch" must stay the names that buildCatalogue
    // gives them.
    Object& shows = *cat.object().child("shows");
    inv.shows = shows;
    inv.sumob = shows.child("confirm");
    inv.changeob = shows.child("switch");
    // Leaving the catalogue puts back the summon confirm that a switch hid, and the panel
    // shows the counts as the catalogue left them.
    ObjRef sr(shows), sumr(inv.sumob), chr(inv.changeob);
    // Added here and not with the catalogue's other buttons because its handler needs the
    // inventory and its panel.
    shows.addChild("exit").add<Button>(tapto(ir, [sr, pr, sumr, chr](inventory& i) {
        show(sr, false);
        show(sumr);
        show(chr, false);
        show(pr);
        i.open();
    }));
}

}  // namespace gm
