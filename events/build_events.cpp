#include "events/build_events.h"

#include "core/build_start.h"
#include "core/database.h"
#include "events/build_newevents.h"
#include "events/newevents.h"

namespace gm {

void buildEvents(Object& /*mainob*/, database& db, const StartScene& start) {
    if (!db.newevents) return;
    buildNewevents(*db.newevents, db, start.bm, start.yget);
}

}  // namespace gm
