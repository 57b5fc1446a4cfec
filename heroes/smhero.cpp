/*
 * Passes the tapped cell's slot to rdy while the lineup panel shows, otherwise to choosehero.
 */
#include "heroes/smhero.h"

#include "heroes/lineup.h"
#include "heroes/mainhero.h"

namespace gm {

void smhero::choose() {
    if (shown(lineup)) {
        if (lineupz) lineupz->rdy(index);
    } else if (main) {
        main->choosehero(index);
    }
}

}  // namespace gm
