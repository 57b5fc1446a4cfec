/*
 * Sells void artifacts for ancient stones through lair() and counter goods for guild stones
 * through buy(). Both check the page or offer and then the price, so a refused purchase changes
 * nothing; after that they take the stones and add the goods inside one database group. update()
 * rewrites the guild-stone label while it is visible, so buy() need not touch it.
 */
#include "guilds/guildshop.h"

#include <algorithm>
#include <string>

#include "coop/klair.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "gear/inventory.h"
#include "core/ygettconstant.h"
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

void guildshop::update(float) {
    if (showgstone && inv && showgstone->object().activeInHierarchy()) showgstone->setText(std::to_string(inv->guildstone));
}

void guildshop::buy(size_t i) {
    if (i >= offers.size() || !inv) return;
    const offer& o = offers[i];
    int* goods = nullptr;
    // The offer names its counter by key. A name that matches no key leaves goods null, and the
    // purchase ends before any stones are taken.
    for (int n = 0; n < inventory::kIndexed && !goods; ++n)
        if (inventory::keyof(n) == o.goods) goods = inv->counterat(n);
    if (!goods) return;
    if (inv->guildstone < o.price) {
        showmessage(error, yget ? yget->gettext(1042) : std::string());
        return;
    }
    if (buyaud) buyaud->play();
    // The stones and the goods are stored together or not at all.
    database::group together(data.get());
    inv->guildstone -= o.price;
    *goods += o.amount;
    if (data) {
        data->sendnormaldata("guildstone", inv->guildstone);
        data->sendnormaldata(o.goods, *goods);
    }
}

}  // namespace gm
