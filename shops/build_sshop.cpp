#include "shops/build_sshop.h"

#include <string>

#include "core/build_helpers.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "platform/build.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "shops/itemlabels.h"
#include "shops/sshop.h"
#include "shops/trade.h"
#include "texts/translation.h"

namespace gm {

namespace {

void (sshop::*const kOps[sshop::kItems])() = {
    &sshop::buy1,
    &sshop::buy2,
    &sshop::buy3,
    &sshop::buy4,
    &sshop::buy5,
    &sshop::buy6,
    &sshop::buy7,
    &sshop::buy8,
    &sshop::buy9,
    &sshop::buy10,
    &sshop::buy11,
    &sshop::buy12,
    &sshop::buy13,
    &sshop::buy14,
    &sshop::buy15,
    &sshop::buy16,
    &sshop::buy17,
    &sshop::buy18,
    &sshop::buy19,
    &sshop::buy20,
    &sshop::buy21,
    &sshop::buy22,
    &sshop::buy23,
    &sshop::buy24,
    &sshop::buy25,
    &sshop::buy26,
    &sshop::buy27,
    &sshop::buy28,
    &sshop::buy29,
    &sshop::buy30,
    &sshop::buy31,
    &sshop::buy32,
    &sshop::buy33,
    &sshop::buy34,
    &sshop::buy35,
    &sshop::buy36,
    &sshop::buy37,
    &sshop::buy38,
    &sshop::buy39,
    &sshop::buy40,
    &sshop::buy41,
    &sshop::buy42,
    &sshop::buy43,
    &sshop::buy44,
    &sshop::buy45,
    &sshop::buy46};

std::vector<sitem> readitems(const DataReader& list) {
    if (list.size() != static_cast<size_t>(sshop::kItems))
        list.fail("needs " + std::to_string(sshop::kItems) + " items");
    std::vector<sitem> out;
    for (size_t i = 0; i < list.size(); ++i) {
        const DataReader e = list.at(i);
        sitem it;
        it.price = e.at("price").integer();
        if (it.price <= 0) e.at("price").fail("must be above 0");
        it.gives = e.at("gives").text();
        if (it.gives != "vip" && !walletkey(it.gives)) e.at("gives").fail("no wallet counter \"" + it.gives + "\"");
        it.amount = e.at("amount").integer();
        if (it.amount <= 0) e.at("amount").fail("must be above 0");
        out.push_back(std::move(it));
    }
    return out;
}

}  // namespace

void buildSshop(Object& page, sshop& s, database& data, inventory& inv, const Ref<ygettconstant>& yget,
                const DataReader& cfg, translation* trans, std::set<int>& taken) {
    s.items = readitems(cfg.at("items"));
    s.inv = inv;
    s.data = data;
    s.yget = yget;
    s.purch = data.Purchaser;
    s.heroc = data.heroc;
    s.medal = data.medalshop;
    const Ref<sshop> ref(s);
    const textlist* list = trans && trans->table ? trans->table->list(itemlabels::kList) : nullptr;
    s.showqaurtz = label(page, "showqaurtz");
    s.showqaurtz->object().add<Image>("icon-quartz");   // what the count counts
    s.showsall.clear();
    s.buy.clear();
    s.boughts.clear();
    for (int k = 1; k <= sshop::kItems; ++k) {
        const size_t at = static_cast<size_t>(k - 1);
        const sitem& it = s.items[at];
        const itemlabels l = readitemlabels(cfg.at("items").at(at));
        checkitemlabels(cfg.at("items").at(at), l, list, it.gives, taken);
        Object& row = page.addChild("item" + std::to_string(k));
        Object& b = row.addChild("buy");
        b.add<Button>(tapto(ref, [op = kOps[k - 1]](sshop& x) { (x.*op)(); }));
        buildface(b, {it.gives, it.amount, "quartz", it.price}, l, trans, yget.get());
        s.buy.emplace_back(b);
        s.showsall.push_back(label(row, "show"));
        Object& bought = hidden(row, "bought");
        buildbought(bought, l, trans);
        s.boughts.emplace_back(bought);
    }
    s.buyaud = page.addChild("buyaud").add<AudioSource>();
    s.error = messagepanel(page);
}

}  // namespace gm
