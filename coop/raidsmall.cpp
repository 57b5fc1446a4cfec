#include "coop/raidsmall.h"

#include "coop/klair.h"
#include "coop/worldbattle.h"

namespace gm {

void raidsmall::sendkl() {
    if (!uid.empty() && klair) klair->joinroomas(uid);
}

void raidsmall::sendas() {
    if (!uid.empty() && wb) wb->joinroomas(uid);
}

}  // namespace gm
