#include "progression/build_summon.h"

#include <functional>
#include <string>
#include <tuple>

#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "gear/inventory.h"
#include "platform/build.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "progression/sumhelp.h"
#include "progression/summon.h"

namespace gm {

namespace {

// The help panel: the kinds of a grade group, stepped through one at a time.
void buildHelp(Object& screen, const StartScene& start, database& db, const std::function<Object&(const std::string&, Fn)>& control) {
    Object& panel = hidden(screen, "sumhelp");
    sumhelp& help = panel.add<sumhelp>();
    const Ref<sumhelp> ref(help);
    help.bm = start.bm;
    help.yget = start.yget;
    if (db.inventory) {
        help.main = db.inventory->main;
        help.skill = db.inventory->skilld;
    }
    // The fixed texts (the odds of each book, the stat names) come from the panel labels.
    // The title, which another label copies, is made now; the rest when the panel is first
    // shown or looked into.
    label(panel, "title");
    const ObjRef panelref(panel);
    panel.deferChildren([ref, panelref](Object& panel) {
        sumhelp& help = *ref;
        Object& rates = panel.addChild("rates");
        for (const char* n : {"common", "rare", "premium", "sun"}) label(rates, n);
        help.showstats.push_back(label(panel, "name"));
        for (const char* n : {"health", "attack", "defence", "speed"}) {
            label(panel, std::string(n) + "title");
            help.showstats.push_back(label(panel, n));
        }
        for (const char* n : {"skill1", "skill2", "skill3"}) help.showstats.push_back(label(panel, n));
        for (int i = 1; i <= 3; ++i) help.skillsicons.emplace_back(panel.addChild("icon" + std::to_string(i)).add<Image>());
        help.stand = panel.addChild("stand");
        help.showtlvl = label(panel, "showtlvl");
        auto button = [&panel](const std::string& name, Fn fn) { panel.addChild(name).add<Button>(std::move(fn)); };
        button("next", tapto(ref, [](sumhelp& h) { h.next(); }));
        button("back", tapto(ref, [](sumhelp& h) { h.back(); }));
        button("nextt", tapto(ref, [](sumhelp& h) { h.nextt(); }));
        // One control per grade group: D, C, B, A, S, SS, SSS, U, then the X heroes.
        for (int m = 0; m <= sumhelp::kFirstX; m += 5)
            button("multi" + std::to_string(m), tapto(ref, [m](sumhelp& h) { h.multi(m); }));
        button("close", [panelref] { show(panelref, false); });
    });
    label(control("help", [ref, panelref] {
              show(panelref);
              if (ref) ref->choose();
          }),
          "text");
}

}  // namespace

void buildSummon(summon& sum, const StartScene& start, database& db) {
    Object& root = sum.object();
    const Ref<summon> ref(sum);
    sum.load(root.scene().engine().data());
    sum.inv = db.inventory;
    sum.heroinv = db.heroinv;
    sum.data = db;
    sum.server = start.server;
    sum.bm = start.bm;

    Object& screen = hidden(root, "screen");
    const ObjRef screenref(screen);
    Object& ban = hidden(screen, "ban");
    const ObjRef banref(ban);
    // The screen's controls do nothing while a reveal runs, and show so.
    ban.setBlocking(true, &screen);
    auto control = [&](const std::string& name, Fn fn) -> Object& {
        Object& o = screen.addChild(name);
        o.add<Button>([banref, fn] {
            if (!shown(banref)) fn();
        });
        return o;
    };
    auto op = [ref](void (summon::*f)()) -> Fn {
        return [ref, f] {
            if (ref) ((*ref).*f)();
        };
    };

    Object& enter = root.addChild("enter");
    enter.add<Label>("Summon");
    enter.add<Button>([ref, screenref] {
        show(screenref);
        if (ref) ref->open();
    });
    control("exit", [screenref] { show(screenref, false); });
    // Titles, each book's guarantee and the summon controls' texts come from the panel labels.
    label(screen, "title");
    label(screen, "subtitle");

    Object& counts = screen.addChild("showres");
    // Each count sits beside its book's icon.
    const char* books[summon::kBooks] = {"book1", "book2", "book3", "book4"};
    for (int b = 0; b < summon::kBooks; ++b) {
        sum.showres.push_back(label(counts, std::to_string(b)));
        sum.showres.back()->object().add<Image>(std::string("icon-") + books[b]);
    }
    const std::tuple<const char*, const char*, void (summon::*)(), void (summon::*)()> summons[] = {
        {"commmon", "common", &summon::commmonsummonx1, &summon::commmonsummonx10},
        {"rare", "rare", &summon::raresummonx1, &summon::raresummonx10},
        {"premium", "premium", &summon::premiumsummonx1, &summon::premiumsummonx10},
        {"sun", "sun", &summon::sunsummonx1, &summon::sunsummonx10},
    };
    // A book's guarantee stands after its x10 control, which it is the guarantee of.
    for (const auto& [name, book, x1, x10] : summons) {
        label(control(std::string(name) + "summonx1", op(x1)), "text");
        label(control(std::string(name) + "summonx10", op(x10)), "text");
        label(screen, std::string(book) + "guarantee");
    }

    label(screen, "autobreak");
    label(screen, "autobreakhelp");
    Object& markers = screen.addChild("autos");
    for (int g = 0; g < summon::kBreakable; ++g) {
        const ObjRef marker(hidden(markers, std::to_string(g)));
        sum.autos.push_back(marker);
        control("switch" + std::to_string(g), [ref, marker, g] {
            if (!ref) return;
            const bool on = !shown(marker);
            show(marker, on);
            if (on)
                ref->setzon(g);
            else
                ref->setzoff(g);
        });
    }
    buildHelp(screen, start, db, control);
    sum.tut = hidden(screen, "tut");
    sum.error = messagepanel(screen);

    Object& effect = hidden(screen, "effect");
    effect.add<Particles>().duration = 1.2f;
    effect.add<AudioSource>().clipLength = 1.2f;
    sum.particleffect = effect;

    // The reveal panel sits above the controls, which are guarded by it; it carries no
    // control itself so that its close control stays reachable.
    ban.setSiblingIndex(static_cast<int>(screen.childCount()) - 1);
    sum.ban = banref;
    Animator& anis = ban.addChild("anis").add<Animator>();
    anis.lengths["sum"] = 1.27f;
    sum.anis = anis;
    sum.firs = hidden(ban, "firs");
    sum.showname = label(ban, "showname");
    Object& tier = ban.addChild("tier");
    sum.tier = tier.add<Image>();
    sum.showtier = label(tier, "showtier");
    sum.effectparent = ban.addChild("effectparent");
    sum.heroparent = ban.addChild("heroparent");
    Object& close = hidden(ban, "close");
    const ObjRef closeref(close);
    close.add<Button>([ref, banref, closeref] {
        if (ref) ref->closes();
        show(banref, false);
        show(closeref, false);
    });
    sum.close = closeref;
}

}  // namespace gm
