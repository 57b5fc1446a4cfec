/*
 * Sells items for quartz, counting each sale in cshops until an item reaches kLimit. open brings
 * the page in line with the counts; sell checks everything first, then takes the price, gives the
 * goods, saves and updates the one row it touched. Both call rows before they use the row widgets.
 */
#include "shops/sshop.h"

#include <string>

#include "core/counters.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "shops/Purchaser.h"
#include "shops/medalshop.h"
#include "shops/trade.h"

namespace gm {

namespace {
constexpr int kBuyText = 1116;
constexpr int kShortText = 1115;
}  // namespace

// The call is made for its effect: asking for the children makes the rows, which fills showsall,
// boughts and buy. The result is not needed.
void sshop::rows() const {
    if (page) page->children();
}

// Shows what is left, not what was bought: after one purchase the text ends in "1/2".
void sshop::showleft(size_t i) {
    if (i < showsall.size() && showsall[i])
        showsall[i]->setText((yget ? yget->gettext(kBuyText) : std::string()) +
                             std::to_string(kLimit - cshops[i]) + "/" + std::to_string(kLimit));
}

void sshop::open() {
    rows();
    if (showqaurtz && inv) showqaurtz->setText(std::to_string(inv->quartz));
    for (size_t i = 0; i < showsall.size() && i < cshops.size(); ++i) {
        const bool onsale = cshops[i] < kLimit;
        if (i < buy.size()) show(buy[i], onsale);
        if (i < boughts.size()) show(boughts[i], !onsale);
        if (onsale) showleft(i);
    }
}

void sshop::sell(int k) {
    const size_t i = static_cast<size_t>(k - 1);
    if (k < 1 || i >= items.size() || i >= cshops.size() || !inv) return;
    rows();
    const sitem& it = items[i];
    const bool vip = it.gives == "vip";
    int* gives = vip ? nullptr : walletcounter(*inv, it.gives);
    // A missing target ends the sale here, before any quartz is taken.
    if ((!vip && !gives) || (vip && !purch)) return;
    // A short purse and a sold-out item give the same message.
    if (inv->quartz < it.price || cshops[i] >= kLimit) {
        showmessage(error, yget ? yget->gettext(kShortText) : std::string());
        return;
    }
    if (buyaud) buyaud->play();
    database::group together(data.get());
    inv->quartz -= it.price;
    if (vip) {
        addto(purch->vip, it.amount);
        if (heroc) heroc->updtvip();
        if (data) {
            data->sendnormaldata("vip", purch->vip);
            data->sendnormaldata("quartz", inv->quartz);
        }
    } else {
        addto(*gives, it.amount);
        if (data) {
            data->sendnormaldata("quartz", inv->quartz);
            data->sendnormaldata(it.gives, *gives);
        }
    }
    ++cshops[i];
    if (data) data->sendnormaldata("cshops" + std::to_string(i), cshops[i]);
    together.close();
    // cshops[i] is already raised: the first purchase gives 1 and refreshes the label, the second
    // gives 2, swaps the buy control for the bought mark and has the medal shop check again.
    if (cshops[i] < kLimit) {
        showleft(i);
    } else {
        if (medal) medal->checkz();
        if (i < buy.size()) show(buy[i], false);
        if (i < boughts.size()) show(boughts[i]);
    }
    if (showqaurtz) showqaurtz->setText(std::to_string(inv->quartz));
}

}  // namespace gm
