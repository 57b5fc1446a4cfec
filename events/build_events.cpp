#include "events/build_events.h"

#include "core/build_start.h"
#include "core/database.h"
#include "core/menus.h"
#include "events/ads.h"
#include "events/build_ads.h"
#include "events/build_newevents.h"
#include "events/newevents.h"
#include "modes/idle/idlebattle.h"
#include "platform/engine.h"

namespace gm {

void buildEvents(Object& /*mainob*/, database& db, const StartScene& start) {
    if (!db.newevents || !db.ads) return;
    newevents& n = *db.newevents;
    eventspages pages = buildNewevents(n, db, start.bm, start.yget);

    ads& a = *db.ads;
    readads(a, a.scene().engine().data());
    a.data = db;
    a.idles = db.idlestuff;
    a.local = start.local;
    a.idle = db.idlebattle;
    a.purch = db.Purchaser;
    a.newevents = n;
    buildEventsAd(pages, n, a);
    buildIdleAdEntry(a, start.yget);
}

}  // namespace gm
