/*
 * Fills a Purchaser with the offers of packs.json and builds the objects that sell them. The
 * offers are read first, because the rows built afterwards look up their title, goods and product
 * through offerof. The two shop pages are added only when the shop's screen already stands under
 * data.mainob, so the shop has to be built before this; the update panel and the notice are built
 * either way. Buttons hold a Ref to the Purchaser and call its buy methods when tapped. Rows made
 * later carry copies of their texts and prices, so they need neither the file's readers nor the
 * store.
 */
#include "shops/build_purchaser.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "shops/Purchaser.h"
#include "shops/shop.h"

namespace gm {

namespace {

constexpr const char* kFile = "packs.json";

// Returns the button's own object, so that a caller can go on to hide or keep it, as is done with
// the claim control.
Object& control(Object& parent, const std::string& name, const std::string& caption, Fn tap) {
    Object& b = parent.addChild(name);
    b.add<Button>(std::move(tap));
    label(b, "text", caption);
    return b;
}

// A bundle's name from its goods: "15 Gold Bars", "40 Gold Bars + 4000 GEMS + 8000 GOLD".
std::string goodsname(const Purchaser::offer& o, const ygettconstant* yget) {
    std::string out;
    for (const auto& [key, amount] : o.goods) {
        // A linear search: n ends as the key's index among the inventory's keys, or as kIndexed
        // when none matches.
        int n = 0;
        while (n < inventory::kIndexed && inventory::keyof(n) != key) ++n;
        // The separator is written only once something stands in out, so a single good gets no
        // plus sign. Without yget the raw key stands in for the name: goods (a, 40) and (b, 4000)
        // give "40 a + 4000 b".
        out += (out.empty() ? "" : " + ") + std::to_string(amount) + " " + (yget ? yget->gettext(n) : key);
    }
    return out;
}

// The six packs sold by level band, each on the shelf once.
std::vector<int> bandoffers(const DataReader& r, const DataReader& shelf) {
    if (!r.raw().is_array() || r.size() != 6) r.fail("expected the 6 packs of the level bands");
    std::vector<int> out;
    for (size_t i = 0; i < r.size(); ++i) {
        const int n = r.at(i).integer();
        bool placed = false;
        for (size_t k = 0; k < shelf.size(); ++k) placed = placed || shelf.at(k).integer() == n;
        if (!placed) r.at(i).fail("pack " + std::to_string(n) + " is not on the shelf");
        // The build finds a pack's holder with std::find, which stops at the first match, so a
        // pack listed twice would leave its second holder without a row.
        if (std::find(out.begin(), out.end(), n) != out.end()) r.at(i).fail("listed twice");
        // File order is kept because the position becomes the holder's number: the third pack
        // listed goes into "offer2".
        out.push_back(n);
    }
    return out;
}

}  // namespace

void buildPurchaser(Purchaser& p, const StartScene& start, database& data) {
    Scene& scene = p.scene();
    Engine& engine = scene.engine();
    const DataReader cfg(kFile, engine.data().load(kFile));
    const DataReader cap = cfg.at("captions");
    // Holds cap by reference, so it works only during this call. The deferred makers are given
    // texts already read through it.
    auto txt = [&cap](const char* key) { return cap.at(key).text(); };
    // Read and checked once for each version of the file.
    p.offers = *madeOnce<std::vector<Purchaser::offer>>(
        cfg.raw(), [&] { return std::make_shared<const std::vector<Purchaser::offer>>(Purchaser::readoffers(cfg)); });
    // The Purchaser's partners are set before the listpending call that ends the build.
    p.inv = data.inventory;
    p.data = data;
    p.server = start.server;
    p.heroc = data.heroc;
    p.heroinv = data.heroinv;
    p.yget = start.yget;
    Object& self = p.object();
    p.audo = self.addChild("audo").add<AudioSource>();
    // The callbacks outlive this call, so they capture this Ref instead of the parameter; the row
    // makers test it before they store anything through it.
    const Ref<Purchaser> ref(p);
    Store& store = engine.store();

    // Created on the scene itself and not under the Purchaser's object, so its showing does not
    // depend on that object or its parents.
    Object& wait = scene.create("bandupe");
    wait.setActive(false);
    wait.setBlocking(true);
    wait.sortingOrder = kSettingsScreen + 1;
    label(wait, "text", txt("wait"));
    p.bandupe = wait;

    // The shop's two pages of offers, after its own tabs.
    Object* screen = data.mainob ? data.mainob->find("shop/screen") : nullptr;
    // The shop component sits on the screen's parent. A missing hub, screen, parent or component
    // ends in a null here, and both pages are then left out without an error.
    shop* sh = screen && screen->parent() ? screen->parent()->get<shop>() : nullptr;
    if (screen && sh) {
        Object& packs = hidden(*screen, "packs");
        Object& first = packs.addChild("first");
        Object& ob = first.addChild("ob");
        label(ob, "title", txt("firsttitle"));
        label(ob, "text", txt("firsttext"));
        Object& claim = control(ob, "claim", txt("claim"), tapto(ref, [](Purchaser& x) { x.claimfirst(); }));
        claim.setActive(false);
        Object& claimed = hidden(ob, "claimed");
        label(claimed, "text", txt("claimed"));
        p.firestz = first;
        p.ob = ob;
        p.claim = claim;
        p.claimed = claimed;

        // Both lists are sized before a row maker can run, since each maker reports its row to one
        // of them by the offer's counter.
        p.packs.reset(p.pack.size(), true);
        p.packs2.reset(p.pack2.size(), true);
        // The rows outside the bands are made when the page is first shown or looked into,
        // each in its place on the shelf, after the first-purchase row.
        std::vector<std::pair<size_t, std::function<void(Object&)>>> rows;
        const DataReader shelf = cfg.at("shelf");
        const std::vector<int> band = bandoffers(cfg.at("bandoffers"), shelf);
        for (size_t i = 0; i < shelf.size(); ++i) {
            const int n = shelf.at(i).integer();
            const Purchaser::offer* o = p.offerof(Purchaser::offer::family::pack, n);
            if (!o) shelf.at(i).fail("no pack " + std::to_string(n));
            // Title, limit text and price are copied into the maker, because the row may be built
            // long after the readers here are gone. The price shown is therefore the one the store
            // gave during this build.
            auto make = [ref, n, title = o->title, limit = txt(o->list == 1 ? "thrice" : "twice"),
                         price = store.price(o->product), list = o->list, counter = static_cast<size_t>(o->counter)](Object& holder) {
                Object& row = holder.addChild("pack" + std::to_string(n));
                row.add<Button>(tapto(ref, [n](Purchaser& x) { x.buypack(n); }));
                label(row, "title", title);
                label(row, "limit", limit);
                label(row, "price", price);
                // The offer's list picks packs or packs2 and its counter picks the slot; the place
                // on the shelf plays no part in this.
                if (ref) (list == 1 ? ref->packs : ref->packs2).made(counter, row);
            };
            // A band's offer sits in a holder of its own: the level gates show the holder,
            // the sold-out mark hides the row. The holder's row is made when it is first
            // shown or looked into.
            const auto b = std::find(band.begin(), band.end(), n);
            // The place is i + 1 because "first" is child 0. Band holders are added right away and
            // count as shelf places too: for a shelf of pack A, a band pack and pack C, A goes to
            // 1, the holder moves to 2 and C goes to 3.
            if (b == band.end())
                rows.push_back({i + 1, make});
            else
                hidden(packs, "offer" + std::to_string(b - band.begin())).deferChildren(make);
        }

        Object& code = packs.addChild("code");
        label(code, "title", txt("codetitle"));
        p.showcode = label(code, "showcode");
        Object& enter = code.addChild("enter");
        Object& input = enter.addChild("input");
        p.inputx = input.add<InputField>();
        label(input, "hint", txt("codehint"));
        control(enter, "confirm", txt("codeconfirm"), tapto(ref, [](Purchaser& x) { x.entercode(); }));
        Object& active = hidden(code, "active");
        label(active, "text", txt("codeactive"));
        p.contentetner = enter;
        p.activecode = active;
        p.errors.emplace_back(messagepanel(packs));
        packs.deferChildren([rows = std::move(rows)](Object& page) {
            // The rows must be taken in shelf order, since each index counts on the earlier rows
            // being in place already.
            for (const auto& [at, make] : rows) {
                make(page);
                // The maker returns nothing, but it has just appended its row, so the row is the
                // last of the made children.
                page.madeChildren().back()->setSiblingIndex(static_cast<int>(at));
            }
        });

        // The recharge page is made when first shown or looked into; its message panel
        // takes its place among the pages' as it is made.
        Object& recharge = hidden(*screen, "recharge");
        struct gemrow {
            int n;
            std::string title, price;
        };
        std::vector<gemrow> gems;
        // A number without a bundle is skipped, where a shelf pack without an offer is an error.
        // Rows keep the bundle's own number, so with bundle 4 absent the next row is still
        // "gems5".
        for (int n = 1; n <= 8; ++n)
            if (const Purchaser::offer* o = p.offerof(Purchaser::offer::family::bundle, n))
                gems.push_back({n, goodsname(*o, start.yget.get()), store.price(o->product)});
        // An empty entry holds the recharge panel's position until the page is made. The update
        // panel's entry is appended further down, so appending this one late would change the
        // order.
        const size_t slot = p.errors.size();
        p.errors.emplace_back();
        recharge.deferChildren([ref, gems = std::move(gems), slot](Object& page) {
            for (const gemrow& g : gems) {
                Object& row = page.addChild("gems" + std::to_string(g.n));
                row.add<Button>(tapto(ref, [n = g.n](Purchaser& x) { x.buygold(n); }));
                label(row, "title", g.title);
                label(row, "price", g.price);
            }
            Object& error = messagepanel(page);
            if (ref && slot < ref->errors.size()) ref->errors[slot] = error;
        });

        const Ref<shop> shopref(*sh);
        Object* pages[] = {&packs, &recharge};
        const char* captions[] = {"packs", "recharge"};
        for (int k = 0; k < 2; ++k) {
            // The tab takes the next free position of the shop's menu: with four pages there
            // already, packs becomes 4 and recharge 5.
            const int index = static_cast<int>(sh->menu1.size());
            Object& tab = screen->addChild("tab" + std::to_string(index));
            label(tab, "text", txt(captions[k]));
            // menu1 and menu2 must grow together, because one index stands for both the page and
            // its mark.
            sh->menu1.emplace_back(*pages[k]);
            sh->menu2.emplace_back(hidden(tab, "on"));
            tab.add<Button>(tapto(shopref, [index](shop& x) {
                x.switchmenu(index);
                x.openmaster();
            }));
        }
    }

    // The hub's update packs and the free pack.
    Object& entry = self.addChild("updtpack");
    p.updtpack = entry;
    Object& panel = hidden(entry, "screen");
    const ObjRef panelref(panel);
    control(entry, "open", txt("update"), [panelref] { show(panelref); });
    label(panel, "title", txt("updatetitle"));
    Object& free = panel.addChild("free");
    label(free, "title", txt("freetitle"));
    control(free, "buy", txt("freebuy"), tapto(ref, [](Purchaser& x) { x.buyfreepack(); }));
    Object& bought2 = hidden(free, "bought");
    label(bought2, "text", txt("bought"));
    p.bought2 = bought2;
    // Indexed by tier number, so the order matters: entry k has to be the method that buys tier k.
    // The update panel and the notice both use it, and it needs an entry for each of the kTiers
    // tiers.
    void (Purchaser::*const tiers[])() = {&Purchaser::Buyupdatepack, &Purchaser::Buyupdatepack1,
                                          &Purchaser::Buyupdatepack2, &Purchaser::Buyupdatepack3,
                                          &Purchaser::Buyupdatepack4};
    for (int k = 0; k < Purchaser::kTiers; ++k) {
        // A tier without an offer still gets a row, with empty title and price, so that this
        // loop's entries in buyz stay in tier order.
        const Purchaser::offer* o = p.offerof(Purchaser::offer::family::tier, k);
        Object& row = panel.addChild("tier" + std::to_string(k));
        row.add<Button>(tapto(ref, [op = tiers[k]](Purchaser& x) { (x.*op)(); }));
        label(row, "title", o ? o->title : std::string());
        label(row, "price", o ? store.price(o->product) : std::string());
        p.buyz.emplace_back(row);
    }
    label(panel, "limit", txt("tierlimit"));
    Object& bought = hidden(panel, "bought");
    label(bought, "text", txt("bought"));
    p.bought = bought;
    control(panel, "close", txt("close"), [panelref] { show(panelref, false); });
    p.errors.emplace_back(messagepanel(panel));

    // The one-time notice, with the level guide's pack panel of the player's band.
    Object& updt = hidden(self, "updt");
    p.updt = updt;
    const ObjRef updtref(updt);
    label(updt, "text", txt("notice"));
    const DataReader bands = cap.at("bands");
    const DataReader bandtiers = cfg.at("bandtiers");
    if (!bandtiers.raw().is_array() || bandtiers.size() != 4) bandtiers.fail("expected the tiers of the 4 level bands");
    for (size_t b = 0; b < 4; ++b) {
        // Objects count from 1 and the file's lists from 0, so the first list fills "band1".
        Object& band = hidden(updt, "band" + std::to_string(b + 1));
        label(band, "text", bands.at(b).text());
        Object& sold = hidden(band, "bought");
        label(sold, "text", txt("bought"));
        const ObjRef soldref(sold);
        const DataReader ks = bandtiers.at(b);
        for (size_t j = 0; j < ks.size(); ++j) {
            const int k = ks.at(j).integer();
            // The range is tested before the lookup, and k also indexes the method table below.
            // Unlike in the update panel, a tier without an offer is an error here.
            const Purchaser::offer* o = k >= 0 && k < Purchaser::kTiers ? p.offerof(Purchaser::offer::family::tier, k) : nullptr;
            if (!o) ks.at(j).fail("no update-pack tier " + std::to_string(k));
            Object& row = band.addChild("tier" + std::to_string(k));
            // A tier sold out says so here (the update panel hides its own control instead);
            // a buy leaves the notice for the update panel, the store's sheet over it.
            row.add<Button>(tapto(ref, [op = tiers[k], k, soldref, updtref, panelref](Purchaser& x) {
                // The offer is looked up and its sale state asked at the tap, not when the row is
                // built, so a tier sold out in the meantime is noticed.
                const Purchaser::offer* t = x.offerof(Purchaser::offer::family::tier, k);
                // Leaves with the notice still open, showing only the sold mark of this band, and
                // the buy method is not called.
                if (t && !x.onsale(*t)) return show(soldref);
                show(updtref, false);
                show(panelref);
                (x.*op)();
            }));
            label(row, "title", o->title);
            label(row, "price", store.price(o->product));
        }
    }
    control(updt, "open", txt("noticeopen"), [updtref, panelref] {
        show(updtref, false);
        show(panelref);
    });
    control(updt, "close", txt("close"), [updtref] { show(updtref, false); });

    // Orders the store still holds come in now; they wait for the load.
    p.listpending();
}

}  // namespace gm
