/*
 * Builds the hero-pick dialog with its tiles and member card, and runs the builders of all the
 * co-op screens. buildPick copies references from the database and the start scene into the
 * dialog, then lays out its objects, which start hidden. The tiles are made in a deferred callback
 * from one prototype that carries the references they share.
 */
#include <string>

#include "battle/battlesys.h"
#include "coop/build_coop.h"
#include "coop/klair.h"
#include "coop/raidshow.h"
#include "coop/raidsmsm.h"
#include "coop/worldbattle.h"
#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "gear/inventory.h"
#include "heroes/awakenstuff.h"
#include "heroes/heroinv.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace gm {

void buildPick(Object& mainob, const StartScene& start, database& db, raidshow& pick) {
    Object& o = pick.object();
    const Ref<raidshow> pr(pick);
    pick.wb = db.worldbattle;
    pick.bm = start.bm;
    pick.heroinv = db.heroinv;
    pick.heroc = db.heroc;
    pick.yget = start.yget;
    if (db.heroinv) pick.smzparent = db.heroinv->heroparent;

    Object& shows = hidden(o, "shows");
    pick.shows = shows;
    Object& tiles = shows.addChild("tiles");
    pick.smparent = tiles;
    Object* awaken = mainob.child("awakenstuff");
    // The grade-swap panel asks this dialog for the other hero; its tiles then go to it.
    Object* swap = awaken ? awaken->child("awakenz") : nullptr;
    // The awaken screen, its swap panel, the choose object or its button may each be absent; the
    // dialog is then built without this way in. The handler is appended, so those already on the
    // button stay.
    if (swap)
        if (Object* choose = swap->child("choose"))
            if (auto* b = choose->get<Button>())
                b->onClick.push_back(tapto(pr, [s = ObjRef(*swap)](raidshow& x) { x.openfor(s); }));
    // Every tile is wired alike; the dialog reaches its tiles through their parent only.
    raidsmsm proto;
    if (db.inventory) proto.invob = db.inventory->invob;
    proto.klair = db.klair;
    proto.onehero = db.oneheroarmy;
    proto.world = db.worldbattle;
    proto.duels = db.duels;
    proto.asct = db.ascentower;
    if (awaken) proto.awa = awaken->get<awakenstuff>();
    if (swap) proto.awakenz = *swap;
    proto.inv = db.inventory;
    // The callback below captures the prototype by value, so a reference set on it after that
    // point would not reach the tiles.
    proto.dialog = pick;
    tiles.deferChildren([proto](Object& list) {
        for (int i = 0; i < heroinv::slots; ++i) {
            Object& t = hidden(list, "tile" + std::to_string(i));
            raidsmsm& tile = t.add<raidsmsm>(proto);
            tile.heropic = t.addChild("pic").add<Image>();
            tile.bg = t.add<Image>();
            tile.showlvl = label(t, "showlvl");
            tile.showaeaken = label(t, "showaeaken");
            const Ref<raidsmsm> tr(tile);
            // A tap on the tile itself calls sendas, while the hidden duel control inside it has
            // its own button and calls send.
            t.add<Button>(tapto(tr, [](raidsmsm& x) { x.sendas(); }));
            Object& duel = hidden(t, "duel");
            label(duel, "text", "Duel");
            duel.add<Button>(tapto(tr, [](raidsmsm& x) { x.send(); }));
        }
    });
    shows.addChild("close").add<Button>(tapto(pr, [](raidshow& x) { x.close(); }));

    Object& card = hidden(o, "card");
    pick.card = card;
    pick.pic = card.addChild("pic").add<Image>();
    pick.bg = card.add<Image>();
    Object& stats = card.addChild("stats");
    for (int i = 0; i < 5; ++i) pick.showtez2.push_back(label(stats, std::to_string(i)));
    const ObjRef cr(card);
    card.addChild("close").add<Button>([cr] { show(cr, false); });
}

// One reading of coop.json serves all the builders. The world boss and the siege get only their
// own section; buildRooms gets the whole file because it reads several sections.
void buildCoop(Object& mainob, const StartScene& start, database& db, raidshow& pick, siege& sg) {
    const DataReader cfg("coop.json", mainob.scene().engine().data().load("coop.json"));
    buildPick(mainob, start, db, pick);
    buildRooms(mainob, start, db, pick, cfg);
    buildWorldboss(mainob, start, db, cfg.at("worldboss"));
    buildSiege(mainob, start, db, sg, cfg.at("siege"));
}

}  // namespace gm
