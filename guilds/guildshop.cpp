#include "guilds/guildshop.h"

#include <algorithm>

#include "coop/klair.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "gear/inventory.h"
#include "gear/voidz.h"

namespace gm {

void guildshop::lair(size_t page, int kind) {
    if (page >= lairpages.size() || !inv || !voidz) return;
    const lairpage& p = lairpages[page];
    if (std::find(p.kinds.begin(), p.kinds.end(), kind) == p.kinds.end()) return;
    if (inv->ancrunes < p.price) {
        showmessage(error, "Not enough Ancient stones");
        return;
    }
    if (buyaud) buyaud->play();
    {
        // The stones and the artifact are stored together or not at all.
        database::group together(data.get());
        inv->ancrunes -= p.price;
        voidz->addvoid(kind);
        if (data) data->sendnormaldata("ancrunes", inv->ancrunes);
    }
    if (klair) klair->openshop();
}

}  // namespace gm
