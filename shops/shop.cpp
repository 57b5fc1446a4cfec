/*
 * Exchanges one wallet counter for another by button index, either once or repeatedly during a
 * hold. openlvlup starts a hold, update counts down and calls decidor, which finds the operation
 * through opat, and closelvlup ends it. While lvlupspambool is set, purchases change the wallet in
 * memory only; closelvlup then writes the counters in the trade's release list.
 */
#include "shops/shop.h"

#include <array>

#include "core/counters.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "shops/exshop.h"
#include "shops/sshop.h"
#include "shops/ushop.h"

namespace gm {

shop::buyop shop::opat(int index) {
    // The place in the table is the offer index, so entry n must be the operation that calls
    // buy(n). Index 12 has no offer, and its null keeps goldupstar at 13.
    static constexpr std::array<buyop, 31> kOps = {
        &shop::buycoins,     &shop::buyupstar,    &shop::buybook1,      &shop::buyform,
        &shop::buyatkbook,   &shop::buyhpbook,    &shop::buydefbook,    &shop::buyspdbook,
        &shop::goldbook1,    &shop::goldgem,      &shop::goldenergy,    &shop::goldform,
        nullptr,             &shop::goldupstar,   &shop::oresnorm,      &shop::goldores,
        &shop::buybook2,     &shop::buybook3,     &shop::buyquartz,     &shop::buymagma,
        &shop::goldbook2,    &shop::goldbook3,    &shop::goldquartz,    &shop::goldmagma,
        &shop::goldgold,     &shop::buylavabars1, &shop::buylavabars2,  &shop::buylavabars3,
        &shop::goldlavabars1, &shop::goldlavabars2, &shop::goldlavabars3,
    };
    return index >= 0 && index < static_cast<int>(kOps.size()) ? kOps[static_cast<size_t>(index)] : nullptr;
}

void shop::buy(int index) {
    const trade* t = tradeat(offers, index);
    if (!t || !inv) return;
    int* pays = walletcounter(*inv, t->pays);
    int* gives = walletcounter(*inv, t->gives);
    if (!pays || !gives) return;
    if (*pays >= t->price) {
        if (buyaud) buyaud->play();
        database::group together(data.get());
        *pays -= t->price;
        addto(*gives, t->amount);
        if (!lvlupspambool && data) {
            data->sendnormaldata(t->pays, *pays);
            data->sendnormaldata(t->gives, *gives);
        }
        return;
    }
    // A purse that runs short during a hold ends the hold first, which saves what was bought and
    // stops the repeats, so the message comes up once.
    if (lvlupspambool) closelvlup();
    showmessage(error, yget ? yget->gettext(t->text) : std::string());
}

void shop::openlvlup(int xo) {
    // A second call during a hold acts as the release, whatever index it brings.
    if (lvlupspambool) {
        closelvlup();
        return;
    }
    indexo = xo;
    lvlupspam = kFirstRepeat;
    lvlupspambool = true;
}

void shop::closelvlup() {
    // Writes the held offer's counters as they are now, whatever the hold bought.
    const trade* t = opat(indexo) ? tradeat(offers, indexo) : nullptr;
    database::group together(data.get());
    if (t && inv && data)
        for (const std::string& key : t->release)
            if (const int* c = walletcounter(*inv, key)) data->sendnormaldata(key, *c);
    lvlupspambool = false;
}

void shop::decidor() {
    if (const buyop op = opat(indexo)) (this->*op)();
}

void shop::update(float dt) {
    if (lvlupspambool && lvlupspam > 0) lvlupspam -= dt;
    if (lvlupspambool && lvlupspam <= 0) {
        // The timer is set anew and the overshoot dropped, so one update buys at most once: a
        // frame of 0.2 s gives one purchase, not four.
        lvlupspam = kRepeat;
        decidor();
    }
}

void shop::switchmenu(int z) {
    // Leaving a page ends its hold, so the counters are written before another page shows.
    if (lvlupspambool) closelvlup();
    for (size_t i = 0; i < menu1.size(); ++i) {
        const bool on = static_cast<int>(i) == z;
        show(menu1[i], on);
        if (i < menu2.size()) show(menu2[i], on);
    }
}

void shop::openmaster() {
    for (size_t i = 0; i < shops.size(); ++i) {
        if (!shown(shops[i])) continue;
        if (i == 0 && exshop) exshop->open();
        if (i == 1 && sshop) sshop->open();
        if (i == 2 && ushop) ushop->open();
        return;
    }
}

}  // namespace gm
