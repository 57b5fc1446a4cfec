/*
 * Forwards the join tap of a room row with its room id and builds plain rows for lists.
 */
#include "coop/raidsmall.h"

#include "coop/klair.h"
#include "coop/worldbattle.h"
#include "platform/build.h"

namespace gm {

void raidsmall::sendkl() {
    if (!uid.empty() && klair) klair->joinroomas(uid);
}

void raidsmall::sendas() {
    if (!uid.empty() && wb) wb->joinroomas(uid);
}

// The full mark and both screen references stay unset, so a joining row needs them from the
// caller.
raidsmall& buildraidsmall(Object& parent, const std::string& name, const std::string& sprite) {
    Object& row = parent.addChild(name);
    raidsmall& r = row.add<raidsmall>();
    r.showroomname = label(row, "showroomname");
    r.showmemcount = label(row, "showmemcount");
    Object& join = row.addChild("join");
    join.add<Image>(sprite);
    r.join = join;
    return r;
}

}  // namespace gm
