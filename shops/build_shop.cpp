#include "shops/build_shop.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>
#include <string>

#include "core/build_helpers.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "shops/build_medalshop.h"
#include "shops/build_sshop.h"
#include "shops/exshop.h"
#include "shops/itemlabels.h"
#include "shops/medalshop.h"
#include "shops/shop.h"
#include "shops/sshop.h"
#include "shops/ushop.h"
#include "texts/translation.h"

namespace gm {

namespace {

constexpr const char* kFile = "shops.json";

// The trades of a list of the shops' file, read and checked once for each version of it.
std::vector<trade> tradesof(const DataReader& list) {
    return *madeOnce<std::vector<trade>>(list.raw(), [&] { return std::make_shared<const std::vector<trade>>(readtrades(list)); });
}

// The page's item rows, checked against the shop's label list and claiming their labels.
struct rows {
    rows(translation* t, const Ref<ygettconstant>& y)
        : trans(t), yget(y), list(t && t->table ? t->table->list(itemlabels::kList) : nullptr) {}

    translation* trans;
    const Ref<ygettconstant>& yget;
    const textlist* list;
    std::set<int> taken;

    itemlabels of(const DataReader& entry, const std::string& gives) {
        const itemlabels l = readitemlabels(entry);
        checkitemlabels(entry, l, list, gives, taken);
        return l;
    }
    void face(Object& o, const trade& t, const itemlabels& l) {
        buildface(o, {t.gives, t.amount, t.pays, t.price}, l, trans, yget.get());
    }
};

// A held control: press starts the hold, release ends it, a tap buys once.
template <class T>
void holdbutton(Object& o, const Ref<T>& ref, int index, void (T::*tapop)()) {
    Button& b = o.add<Button>(tapto(ref, [tapop](T& x) { (x.*tapop)(); }));
    b.onPress.push_back(tapto(ref, [index](T& x) { x.openlvlup(index); }));
    b.onRelease.push_back(tapto(ref, [](T& x) { x.closelvlup(); }));
}

void buildexchange(Object& page, exshop& ex, database& data, inventory& inv, const DataReader& cfg, rows& rw) {
    ex.exchanges = tradesof(cfg.at("exchanges"));
    ex.ticketz = tradesof(cfg.at("tickets"));
    ex.inv = inv;
    ex.data = data;
    const Ref<exshop> ref(ex);
    void (exshop::*const held[])() = {&exshop::buylava1,     &exshop::buylava2,     &exshop::buylava3,
                                      &exshop::buygoldup,    &exshop::buyupgold,    &exshop::buytbookgold,
                                      &exshop::buygoldtbook, &exshop::buymedals};
    for (int i = 0; i <= exshop::kMedals; ++i) holdbutton(page.addChild("exchange" + std::to_string(i)), ref, i, held[i]);
    // Exchanges without labels in the list keep the terminal's caption of their goods.
    const DataReader list = cfg.at("exchanges");
    for (size_t p = 0; p < ex.exchanges.size(); ++p)
        if (Object* o = page.child("exchange" + std::to_string(ex.exchanges[p].index)); o && list.at(p).has("labels"))
            rw.face(*o, ex.exchanges[p], rw.of(list.at(p), ex.exchanges[p].gives));
    const std::pair<const char*, void (exshop::*)()> tickets[] = {
        {"ticketa", &exshop::buyticketa},     {"tickets", &exshop::buytickets}, {"ticketss", &exshop::buyticketss},
        {"ticketsss", &exshop::buyticketsss}, {"ticketu", &exshop::buyticketu},
    };
    for (auto [name, op] : tickets) page.addChild(name).add<Button>(tapto(ref, [op](exshop& x) { (x.*op)(); }));
    Object& res = page.addChild("showres");
    const char* wallet[] = {"book1", "book2", "book3", "gold", "upstar", "upform", "quartz"};
    for (int i = 0; i < 7; ++i) {
        ex.showres.push_back(label(res, std::to_string(i)));
        ex.showres.back()->object().add<Image>(std::string("icon-") + wallet[i]);
    }
    ex.buyaud = page.addChild("buyaud").add<AudioSource>();
    ex.error = messagepanel(page);
}

void buildtickets(Object& page, ushop& u, database& data, inventory& inv, const Ref<ygettconstant>& yget,
                  const DataReader& cfg, rows& rw) {
    u.ticketz = tradesof(cfg.at("tickets"));
    u.inv = inv;
    u.data = data;
    u.yget = yget;
    const Ref<ushop> ref(u);
    void (ushop::*const ops[])() = {&ushop::buyticket1, &ushop::buyticket2, &ushop::buyticket3, &ushop::buyticket4};
    for (int i = 0; i < 4; ++i) {
        Object& o = page.addChild("buyticket" + std::to_string(i + 1));
        o.add<Button>(tapto(ref, [op = ops[i]](ushop& x) { (x.*op)(); }));
        const size_t at = static_cast<size_t>(i);
        if (at < u.ticketz.size()) rw.face(o, u.ticketz[at], rw.of(cfg.at("tickets").at(at), u.ticketz[at].gives));
    }
    u.showlava = label(page, "showlava");
    u.buyaud = page.addChild("buyaud").add<AudioSource>();
    u.error = messagepanel(page);
}

}  // namespace

shop& buildShop(Object& mainob, database& data, inventory& inv, sshop& s, const Ref<ygettconstant>& yget,
                translation* trans) {
    const DataReader cfg(kFile, mainob.scene().engine().data().load(kFile));
    Object& root = mainob.addChild("shop");
    shop& sh = root.add<shop>();
    sh.offers = tradesof(cfg.at("shop").at("offers"));
    for (const trade& t : sh.offers)
        if (!shop::opat(t.index)) cfg.at("shop").at("offers").fail("no offer button " + std::to_string(t.index));
    sh.inv = inv;
    sh.data = data;
    sh.yget = yget;
    sh.sshop = s;
    const Ref<shop> ref(sh);

    Object& screen = hidden(root, "screen");
    const ObjRef screenref(screen);
    Object& items = screen.addChild("items");
    rows rw(trans, yget);
    // The offers are made when the page is first shown or looked into, but for those holding
    // labels other rows copy; all labels are checked now, so a wrong file still stops the start.
    struct offer {
        trade t;
        itemlabels l;
        bool now;
    };
    const std::set<int> copied = copiedlabels(rw.list);
    std::vector<offer> offers;
    for (size_t i = 0; i < sh.offers.size(); ++i) {
        const itemlabels l = rw.of(cfg.at("shop").at("offers").at(i), sh.offers[i].gives);
        offers.push_back({sh.offers[i], l, holdscopied(l, copied)});
    }
    const auto make = [ref, tr = Ref<translation>(trans), y = yget](Object& page, const offer& f) {
        Object& o = page.addChild("offer" + std::to_string(f.t.index));
        holdbutton(o, ref, f.t.index, shop::opat(f.t.index));
        buildface(o, {f.t.gives, f.t.amount, f.t.pays, f.t.price}, f.l, tr.get(), y.get());
        return &o;
    };
    for (const offer& f : offers)
        if (f.now) make(items, f);
    sh.buyaud = items.addChild("buyaud").add<AudioSource>();
    items.deferChildren([make, offers = std::move(offers)](Object& page) {
        // Each in its place among those made already.
        for (size_t at = 0; at < offers.size(); ++at)
            if (!offers[at].now) make(page, offers[at])->setSiblingIndex(static_cast<int>(at));
    });

    Object& exchange = hidden(screen, "exchange");
    auto& ex = exchange.add<exshop>();
    buildexchange(exchange, ex, data, inv, cfg.at("exshop"), rw);
    Object& spage = hidden(screen, "sshop");
    buildSshop(spage, s, data, inv, yget, cfg.at("sshop"), trans, rw.taken);
    Object& tickets = hidden(screen, "tickets");
    auto& u = tickets.add<ushop>();
    buildtickets(tickets, u, data, inv, yget, cfg.at("ushop"), rw);
    sh.exshop = ex;
    sh.ushop = u;
    sh.shops = {ObjRef(exchange), ObjRef(spage), ObjRef(tickets)};

    Object* pages[] = {&items, &exchange, &spage, &tickets};
    const char* captions[] = {"Items", "Exchange", "S-Shop", "Hero Tickets"};
    for (int i = 0; i < 4; ++i) {
        Object& tab = screen.addChild("tab" + std::to_string(i));
        label(tab, "text", captions[i]);
        sh.menu1.emplace_back(*pages[i]);
        sh.menu2.emplace_back(hidden(tab, "on"));
        tab.add<Button>(tapto(ref, [i](shop& x) {
            x.switchmenu(i);
            x.openmaster();
        }));
    }
    sh.error = messagepanel(screen);
    Object& enter = root.addChild("enter");
    label(enter, "text", "Shop");
    enter.add<Button>(tapto(ref, [screenref](shop& x) {
        show(screenref);
        x.switchmenu(0);
        x.openmaster();
    }));
    Object& close = screen.addChild("close");
    label(close, "text", "Close");
    close.add<Button>([screenref] { show(screenref, false); });
    if (data.medalshop) buildMedalshop(screen, enter, *data.medalshop, data, inv, cfg.at("medalshop"));
    return sh;
}

}  // namespace gm
