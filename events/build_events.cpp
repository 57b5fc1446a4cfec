/*
 * Connects the event components to the database's other parts and runs their builders. The events
 * panel comes first, because the chest and advertisement pages are added to the pages it returns.
 * The order of those calls also sets the order of the tabs.
 */
#include "events/build_events.h"

#include "core/build_start.h"
#include "core/database.h"
#include "core/menus.h"
#include "events/ads.h"
#include "events/build_ads.h"
#include "events/build_chestcap.h"
#include "events/build_newevents.h"
#include "events/build_rechmad.h"
#include "events/rechmad.h"
#include "events/chestcap.h"
#include "events/build_zeventz.h"
#include "events/zeventz.h"
#include "heroes/power.h"
#include "social/ranking.h"
#include "events/newevents.h"
#include "modes/idle/idlebattle.h"
#include "platform/engine.h"

namespace gm {

void buildEvents(Object& mainob, database& db, const StartScene& start) {
    // The panel and the advertisements are required together: if either is absent, nothing here is
    // built, not even the races.
    if (!db.newevents || !db.ads) return;
    newevents& n = *db.newevents;
    eventspages pages = buildNewevents(n, db, start.bm, start.yget);
    if (db.chestcap) buildChestcap(pages, *db.chestcap, n, db, start.yget);

    ads& a = *db.ads;
    readads(a, a.scene().engine().data());
    a.data = db;
    a.idles = db.idlestuff;
    a.local = start.local;
    a.idle = db.idlebattle;
    a.purch = db.Purchaser;
    a.newevents = n;
    buildEventsAd(pages, n, a);
    if (db.rechmad) buildRechmad(*db.rechmad, db, start.local, start.yget);

    Object* pw = mainob.child("power");
    Object* board = mainob.child("ranking");
    // buildZeventz takes both by reference, so each must be found first.
    if (db.zeventz && pw && pw->get<power>() && board && board->get<ranking>())
        buildZeventz(*db.zeventz, db, *pw->get<power>(), *board->get<ranking>(), start.yget);
}

}  // namespace gm
