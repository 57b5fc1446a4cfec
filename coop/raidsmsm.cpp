#include "coop/raidsmsm.h"

#include "coop/klair.h"
#include "coop/raidshow.h"
#include "coop/worldbattle.h"
#include "gear/inventory.h"
#include "heroes/awakenstuff.h"
#include "modes/ladders/ascentower.h"
#include "modes/ladders/duels.h"
#include "modes/ladders/oneheroarmy.h"

namespace gm {

namespace {

bool open(const ObjRef& screen) { return screen && screen->activeInHierarchy(); }

}  // namespace

void raidsmsm::sendas() {
    // The grade swap takes the pick only when its panel asked for it: a screen reached
    // from the tab row over the swap may open the dialog for a pick of its own.
    if (open(awakenz) && awa && (!dialog || dialog->askedby == awakenz))
        awa->choicetransfer(index);
    else if (klair && open(klair->screen))
        klair->sendherodata(index);
    else if (open(asctob) && asct)
        asct->choosehero(index);
    else if (open(invob) && inv)
        inv->switchhero(index);
    else if (open(oneheroob) && onehero)
        onehero->choosehero(index);
    else if (world)
        world->sendherodata(index);
    if (dialog) dialog->close();
}

void raidsmsm::send() {
    if (duels) duels->choose(index);
    if (dialog) dialog->close();
}

}  // namespace gm
