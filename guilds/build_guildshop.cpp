/*
 * Builds the guild shop's object tree, ties its component to the database's inventory and voidz,
 * and checks each lair page's data as it goes. A page's price and kinds are stored in lairpages,
 * while its buy buttons are made only on first need, each one calling its own page's lair method
 * with an artifact kind. A separate function opens the finished screen on the lair pages.
 */
#include "guilds/build_guildshop.h"

#include <string>
#include <vector>

#include "coop/klair.h"
#include "core/build_helpers.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "gear/voidz.h"
#include "guilds/guildshop.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {

guildshop& buildGuildshop(Object& mainob, database& db, klair* kl, const DataReader& pages) {
    guildshop& gs = mainob.addChild("guildshop").add<guildshop>();
    Object& o = gs.object();
    gs.inv = db.inventory;
    gs.voidz = db.voidz;
    gs.data = db;
    gs.klair = kl;
    gs.buyaud = o.addChild("buyaud").add<AudioSource>();
    Object& screen = hidden(o, "screen");
    const ObjRef sr(screen);
    screen.addChild("close").add<Button>([sr] { show(sr, false); });
    gs.error = messagepanel(screen);
    if (kl) kl->showancstones = label(screen, "stones");
    // The table ops below has four entries and is indexed by page position, so the page count has
    // to match it.
    if (pages.size() != 4) pages.fail("expected four lair pages");
    void (guildshop::*const ops[])(int) = {&guildshop::lair1, &guildshop::lair2, &guildshop::lair3, &guildshop::lair4};
    const Ref<guildshop> ref(gs);
    for (size_t i = 0; i < pages.size(); ++i) {
        const DataReader page = pages.at(i);
        guildshop::lairpage p;
        p.price = page.at("price").integer();
        const DataReader kinds = page.at("kinds");
        if (kinds.size() != 4) kinds.fail("expected four kinds");
        for (size_t k = 0; k < kinds.size(); ++k) {
            const int kind = kinds.at(k).integer();
            if (kind < 0 || kind >= voidz::kinds) kinds.at(k).fail("no artifact kind " + std::to_string(kind));
            p.kinds.push_back(kind);
        }
        // Checked now, made on first need: the page's offers are reached by path only.
        std::vector<std::string> pics;
        // Without a voidz, or with a picture list too short for the kind, the button gets an empty
        // picture name, not a read past the list. The vector stays in step with p.kinds, so one
        // index k serves both.
        for (const int kind : p.kinds)
            pics.push_back(db.voidz && static_cast<size_t>(kind) < db.voidz->voidpics.size()
                               ? db.voidz->voidpics[static_cast<size_t>(kind)]
                               : std::string());
        // Positions start at 0 and object names at 1: i = 2 makes lair3 and pairs it with ops[2],
        // which is lair3 as well. openlairpages finds the pages by these names.
        hidden(screen, "lair" + std::to_string(i + 1))
            .deferChildren([ref, op = ops[i], kinds = p.kinds, pics, price = p.price](Object& po) {
                for (size_t k = 0; k < kinds.size(); ++k) {
                    const int kind = kinds[k];
                    Object& b = po.addChild("buy" + std::to_string(k));
                    b.add<Image>().sprite = pics[k];
                    label(b, "price", std::to_string(price) + " Ancient stones");
                    b.add<Button>(tapto(ref, [op, kind](guildshop& x) { (x.*op)(kind); }));
                }
            });
        gs.lairpages.push_back(std::move(p));
    }
    return gs;
}

// Turns on all four lair pages at once and hides the guild page. Without a screen child it does
// nothing.
void openlairpages(guildshop& shop) {
    Object* screen = shop.object().child("screen");
    if (!screen) return;
    screen->setActive(true);
    show(shop.guildpage, false);
    for (int i = 1; i <= 4; ++i)
        if (Object* page = screen->child("lair" + std::to_string(i))) page->setActive(true);
    if (shop.klair) shop.klair->openshop();
}

}  // namespace gm
