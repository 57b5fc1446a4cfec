/*
 * Hands the S-shop its items and partners and builds its page: the quartz count, one row per item,
 * the sound and the message panel. Rows flagged in the file are made at once and the others when
 * the page is first needed. Whichever way a row is made, its buy control, count label and sold
 * mark are stored in the sshop's lists at the item's index.
 */
#include "shops/build_sshop.h"

#include <string>
#include <vector>

#include "core/build_helpers.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "platform/build.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "shops/itemlabels.h"
#include "shops/shopfile.h"
#include "shops/sshop.h"
#include "shops/trade.h"
#include "texts/translation.h"

namespace gm {

namespace {

// Indexed by the item's position, so the order has to match the items: entry 0 buys item 1. An
// entry left out at the end would compile and leave a null method pointer.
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

}  // namespace

void buildSshop(Object& page, sshop& s, database& data, inventory& inv, const Ref<ygettconstant>& yget,
                const shopfile& file, translation* trans) {
    s.items = file.sitems;
    s.inv = inv;
    s.data = data;
    s.yget = yget;
    // These three come from the database as it stands now, so they must be set there before the
    // page is built.
    s.purch = data.Purchaser;
    s.heroc = data.heroc;
    s.medal = data.medalshop;
    const Ref<sshop> ref(s);
    s.showqaurtz = label(page, "showqaurtz");
    s.showqaurtz->object().add<Image>("icon-quartz");   // what the count counts
    const size_t n = s.items.size();
    // The lists get their full length before any row exists. A null entry means the row is not
    // made yet, so readers have to expect it.
    s.showsall.assign(n, nullptr);
    s.buy.assign(n, nullptr);
    s.boughts.assign(n, nullptr);
    // Labels are copied, since the file is only borrowed for this call. The Ref is used unchecked
    // here; the deferred caller tests it first.
    const auto make = [ref, labels = file.slabels, tr = Ref<translation>(trans), y = yget](Object& p, size_t at) {
        sshop& x = *ref;
        const sitem& it = x.items[at];
        Object& row = p.addChild("item" + std::to_string(at + 1));
        Object& b = row.addChild("buy");
        b.add<Button>(tapto(ref, [op = kOps[at]](sshop& z) { (z.*op)(); }));
        buildface(b, {it.gives, it.amount, "quartz", it.price}, labels[at], tr.get(), y.get());
        x.buy[at] = b;
        x.showsall[at] = label(row, "show");
        Object& bought = hidden(row, "bought");
        buildbought(bought, labels[at], tr.get());
        x.boughts[at] = bought;
        return &row;
    };
    // The rows are made when the page is first shown or looked into, in their places after
    // the quartz count, but for those holding labels other rows copy; the shop reaches them
    // through the page.
    const std::vector<char>& now = file.snow;
    for (size_t at = 0; at < n; ++at)
        if (now[at]) make(page, at);
    s.buyaud = page.addChild("buyaud").add<AudioSource>();
    s.error = messagepanel(page);
    // The page's note is a stray label, bound from the binding file.
    page.addChild("note").add<Label>();
    s.page = page;
    // Although now is a reference, capturing it by value copies the flags. The place is at + 1
    // because the quartz count is child 0, so item5, at position 4, becomes child 5.
    page.deferChildren([ref, make, now](Object& p) {
        if (!ref) return;
        for (size_t at = 0; at < now.size(); ++at)
            if (!now[at]) make(p, at)->setSiblingIndex(static_cast<int>(at + 1));
    });
}

}  // namespace gm
