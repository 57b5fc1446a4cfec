/*
 * Sells items for medals, one sale per item, recorded in mshops and saved under a key with the
 * same index. checkz unlocks the shop from the player's level and the S-shop counts, open shows
 * each item as buyable or bought, and sell charges, delivers, saves and updates that item's
 * controls.
 */
#include "shops/medalshop.h"

#include <string>

#include "core/counters.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "gear/inventory.h"
#include "gear/voidz.h"
#include "shops/sshop.h"
#include "shops/trade.h"

namespace gm {

namespace {
constexpr const char* kShort = "Not enough Medals";
}  // namespace

void medalshop::checkz() {
    // Any reason to stay locked returns early: level 299, or a single S-shop count below the
    // limit. Nothing here hides the unlocked part again.
    if (!data || !data->heroc || !data->sshop) return;
    if (data->heroc->level < static_cast<float>(kTopLevel)) return;
    for (int c : data->sshop->cshops)
        if (c < sshop::kLimit) return;
    show(closes, false);
    for (size_t i = 0; i < 3 && i < opens.size(); ++i) show(opens[i]);
}

void medalshop::open() {
    // Has to come first: the page's content, including the lists and labels used below, is made
    // when it is first looked into.
    if (page) page->children();
    if (showmedals && inv) showmedals->setText(std::to_string(inv->medals));
    for (size_t i = 0; i < buy.size() && i < mshops.size(); ++i) {
        show(buy[i], mshops[i] == 0);
        if (i < boughts.size()) show(boughts[i], mshops[i] != 0);
    }
}

void medalshop::sell(int k) {
    if (page) page->children();
    // Items count from 1 and lists from 0, so k = 1 sells items[0] and saves mshops0. For k = 0
    // the index wraps to a huge value, but the k < 1 test returns before it is used.
    const size_t i = static_cast<size_t>(k - 1);
    if (k < 1 || i >= items.size() || i >= mshops.size() || !inv) return;
    const mitem& it = items[i];
    int* gives = it.gives.empty() ? nullptr : walletcounter(*inv, it.gives);
    // Whatever the item delivers must be reachable before medals are taken: its counter, its music
    // slot or the void store.
    if ((!it.gives.empty() && !gives) || (it.music >= 0 && (!heroc || static_cast<size_t>(it.music) >= heroc->music.size())) || (it.voidkind >= 0 && !voidz)) return;
    if (inv->medals < it.price || mshops[i] != 0) {
        showmessage(error, kShort);
        return;
    }
    if (buyaud) buyaud->play();
    database::group together(data.get());
    inv->medals -= it.price;
    if (gives) addto(*gives, it.amount);
    if (it.music >= 0) heroc->music[static_cast<size_t>(it.music)] = 1;
    if (it.voidkind >= 0) voidz->addvoid(it.voidkind);   // writes its own stock key
    if (data) {
        data->sendnormaldata("medals", inv->medals);
        if (gives) data->sendnormaldata(it.gives, *gives);
        if (it.music >= 0) data->sendnormaldata("music" + std::to_string(it.music), 1);
    }
    // Set and saved inside the group, so the sold mark goes with the payment.
    mshops[i] = 1;
    if (data) data->sendnormaldata("mshops" + std::to_string(i), 1);
    if (i < buy.size()) show(buy[i], false);
    if (i < boughts.size()) show(boughts[i]);
    if (showmedals) showmedals->setText(std::to_string(inv->medals));
}

}  // namespace gm
