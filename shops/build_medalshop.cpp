/*
 * Reads the medal shop's goods from the configuration, checking each entry, and builds the shop's
 * lock cover, entry button and page. The entry parts start hidden under the cover, and a tap on
 * the outer enter button runs checkz(). The page's contents are deferred, so the counter, buy
 * buttons, bought marks, sound and error panel are set on the medalshop only when the page's
 * children are made.
 */
#include "shops/build_medalshop.h"

#include <string>

#include "core/build_helpers.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "gear/inventory.h"
#include "gear/voidz.h"
#include "platform/build.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "shops/medalshop.h"
#include "shops/trade.h"

namespace gm {

namespace {

// Reports a bad entry through fail() on the value at fault. tracks is the number of music tracks
// an item may name, so with 0 any music item is refused.
std::vector<mitem> readitems(const DataReader& list, size_t tracks) {
    if (list.size() != static_cast<size_t>(medalshop::kItems))
        list.fail("needs " + std::to_string(medalshop::kItems) + " items");
    std::vector<mitem> out;
    for (size_t i = 0; i < list.size(); ++i) {
        const DataReader e = list.at(i);
        mitem it;
        it.price = e.at("price").integer();
        if (it.price <= 0) e.at("price").fail("must be above 0");
        // Counts the kinds of goods an entry names. One with both gives and music reaches 2 and
        // one with none stays at 0; both fail the test below.
        int goods = 0;
        if (e.has("gives")) {
            ++goods;
            it.gives = e.at("gives").text();
            // The name must be a known wallet counter, so a misspelt one is caught while loading
            // and not at a purchase.
            if (!walletkey(it.gives)) e.at("gives").fail("no wallet counter \"" + it.gives + "\"");
            it.amount = e.at("amount").integer();
            if (it.amount <= 0) e.at("amount").fail("must be above 0");
        }
        if (e.has("music")) {
            ++goods;
            it.music = e.at("music").integer();
            if (it.music < 0 || static_cast<size_t>(it.music) >= tracks) e.at("music").fail("no such track");
        }
        if (e.has("voidkind")) {
            ++goods;
            it.voidkind = e.at("voidkind").integer();
            if (it.voidkind < 0 || it.voidkind >= voidz::kinds) e.at("voidkind").fail("no such artifact kind");
        }
        if (goods != 1) e.fail("needs exactly one of gives, music, voidkind");
        out.push_back(std::move(it));
    }
    return out;
}

}  // namespace

void buildMedalshop(Object& screen, Object& enter, medalshop& m, database& data, inventory& inv,
                    const DataReader& cfg) {
    // Read before anything is built, since the page takes its prices from m.items. Without a
    // herochoice there are no tracks to sell.
    m.items = readitems(cfg.at("items"), data.heroc ? data.heroc->music.size() : 0);
    m.inv = inv;
    m.data = data;
    m.heroc = data.heroc;
    m.voidz = data.voidz;
    const Ref<medalshop> ref(m);

    Object& root = screen.addChild("medals");
    m.closes = ObjRef(root.addChild("locked"));
    label(*m.closes, "text", "Medal Shop: level 300 and the S-Shop bought out");
    Object& open = hidden(root, "enter");
    label(open, "text", "Medal Shop");
    // Three parts that start hidden; the caption is entry 1, which the next line relies on.
    m.opens = {ObjRef(open), ObjRef(hidden(root, "caption")), ObjRef(hidden(root, "icon"))};
    label(*m.opens[1], "text", "Medal Shop");

    Object& page = hidden(root, "page");
    const ObjRef pageref(page);
    // The page is shown before open() runs, as its children wait until it is first shown or looked
    // into.
    open.add<Button>(tapto(ref, [pageref](medalshop& x) {
        show(pageref);
        x.open();
    }));
    m.page = pageref;
    // Emptied here because the deferred build appends to both lists.
    m.buy.clear();
    m.boughts.clear();
    page.deferChildren([ref, pageref](Object& page) {
        // Taken from ref because this runs after buildMedalshop has returned; it hides the outer m
        // on purpose of scope, and the loop below reads items through it.
        medalshop& m = *ref;
        m.showmedals = label(page, "showmedals");
        m.showmedals->object().add<Image>("icon-medals");   // what the count counts
        void (medalshop::*const ops[])() = {&medalshop::buy1, &medalshop::buy2, &medalshop::buy3,
                                            &medalshop::buy4, &medalshop::buy5, &medalshop::buy6};
        // Names count from 1 and the lists from 0, so item1 uses ops[0] and m.items[0]. ops holds
        // six entries, so kItems may not grow without another buy method. buy and boughts grow in
        // step, keeping one index per item.
        for (int k = 1; k <= medalshop::kItems; ++k) {
            Object& row = page.addChild("item" + std::to_string(k));
            Object& b = row.addChild("buy");
            b.add<Button>(tapto(ref, [op = ops[k - 1]](medalshop& x) { (x.*op)(); }));
            m.buy.emplace_back(b);
            m.boughts.emplace_back(hidden(row, "bought"));
            label(row, "price", std::to_string(m.items[static_cast<size_t>(k - 1)].price));
        }
        m.buyaud = page.addChild("buyaud").add<AudioSource>();
        m.error = messagepanel(page);
        Object& close = page.addChild("close");
        label(close, "text", "Close");
        close.add<Button>([pageref] { show(pageref, false); });
    });

    // Added behind the handlers the button already has, which stay in place. An enter object
    // without a Button gets no check.
    if (auto* b = enter.get<Button>()) b->onClick.push_back(tapto(ref, [](medalshop& x) { x.checkz(); }));
}

}  // namespace gm
