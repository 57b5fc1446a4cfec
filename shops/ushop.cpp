/*
 * Sells tickets by place in ticketz, saving both counters at once and then refreshing the lava
 * text through open.
 */
#include "shops/ushop.h"

#include <string>

#include "core/database.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"

namespace gm {

void ushop::open() {
    if (inv && showlava) showlava->setText(std::to_string(inv->lava));
}

void ushop::buy(int n) {
    if (n < 0 || static_cast<size_t>(n) >= ticketz.size() || !inv) return;
    const trade& t = ticketz[static_cast<size_t>(n)];
    int* pays = walletcounter(*inv, t.pays);
    int* gives = walletcounter(*inv, t.gives);
    if (!pays || !gives) return;
    // An exact purse is enough: price 5 with 5 held goes through and leaves 0.
    if (*pays < t.price) {
        showmessage(error, yget ? yget->gettext(t.text) : std::string());
        return;
    }
    if (buyaud) buyaud->play();
    database::group together(data.get());
    *pays -= t.price;
    *gives += t.amount;
    if (data) {
        // The counters were changed above, so the new totals are sent, not the differences.
        data->sendnormaldata(t.pays, *pays);
        data->sendnormaldata(t.gives, *gives);
    }
    open();
}

}  // namespace gm
