/*
 * Builds the shop panel from shops.json and connects it to its components. The file is parsed once
 * into a shopfile whose trades are copied into the shop, the exchange, the S-shop and the ticket
 * page, while its labels dress the rows. Components get their trades and partners at once, but
 * most rows are made only when their page is first needed, so the makers keep the parsed file or
 * copies of its entries. Each tab enters its page and mark in the shop's menu at the same index,
 * which is the number given to switchmenu. The medal shop is added last, and only if the database
 * has one.
 */
#include "shops/build_shop.h"

#include <functional>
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
#include "shops/shopfile.h"
#include "shops/sshop.h"
#include "shops/ushop.h"
#include "texts/translation.h"

namespace gm {

namespace {

constexpr const char* kFile = "shops.json";

// The pages' item rows, their labels bound in the translation.
struct rows {
    // Held as Refs because copies of this struct travel into the deferred makers and are used
    // after the build has returned.
    Ref<translation> trans;
    Ref<ygettconstant> yget;
    void face(Object& o, const trade& t, const itemlabels& l) const {
        buildface(o, {t.gives, t.amount, t.pays, t.price}, l, trans.get(), yget.get());
    }
};

// A page's rows made when it is first shown or looked into, unless one holds a label other
// rows copy.
void pagerows(Object& page, bool now, std::function<void(Object&)> make) {
    if (now)
        make(page);
    else
        page.deferChildren(std::move(make));
}

// A held control: press starts the hold, release ends it, a tap buys once.
template <class T>
void holdbutton(Object& o, const Ref<T>& ref, int index, void (T::*tapop)()) {
    // T has to provide openlvlup(int) and closelvlup(). The index tells openlvlup which row is
    // held, while the tap goes straight to the row's own buy method.
    Button& b = o.add<Button>(tapto(ref, [tapop](T& x) { (x.*tapop)(); }));
    b.onPress.push_back(tapto(ref, [index](T& x) { x.openlvlup(index); }));
    b.onRelease.push_back(tapto(ref, [](T& x) { x.closelvlup(); }));
}

void exchangerows(Object& page, exshop& ex, const shopfile& file, const rows& rw) {
    const Ref<exshop> ref(ex);
    // Position is the exchange's index, so the table must have kMedals + 1 entries, in the order
    // of the exshop's indices.
    void (exshop::*const held[])() = {&exshop::buylava1,     &exshop::buylava2,     &exshop::buylava3,
                                      &exshop::buygoldup,    &exshop::buyupgold,    &exshop::buytbookgold,
                                      &exshop::buygoldtbook, &exshop::buymedals};
    // All rows are made before any labels go on, because labels find their row by name. The label
    // list runs parallel to the exchanges, not to the rows: an entry at position 2 with index 5
    // puts label 2 on "exchange5".
    for (int i = 0; i <= exshop::kMedals; ++i) holdbutton(page.addChild("exchange" + std::to_string(i)), ref, i, held[i]);
    // Exchanges without labels in the list keep the terminal's caption of their goods.
    for (size_t p = 0; p < ex.exchanges.size(); ++p)
        if (const auto& l = file.exchangelabels[p])
            rw.face(*page.child("exchange" + std::to_string(ex.exchanges[p].index)), ex.exchanges[p], *l);
    const std::pair<const char*, void (exshop::*)()> tickets[] = {
        {"ticketa", &exshop::buyticketa},     {"tickets", &exshop::buytickets}, {"ticketss", &exshop::buyticketss},
        {"ticketsss", &exshop::buyticketsss}, {"ticketu", &exshop::buyticketu},
    };
    for (auto [name, op] : tickets) page.addChild(name).add<Button>(tapto(ref, [op](exshop& x) { (x.*op)(); }));
    Object& res = page.addChild("showres");
    // This order fixes what each count in showres stands for: showres[3] carries the gold icon and
    // showres[6] the quartz icon, so code that writes the counts has to follow it.
    const char* wallet[] = {"book1", "book2", "book3", "gold", "upstar", "upform", "quartz"};
    for (int i = 0; i < 7; ++i) {
        // Entries are appended, so the positions hold only if this maker runs once for the
        // component.
        ex.showres.push_back(label(res, std::to_string(i)));
        ex.showres.back()->object().add<Image>(std::string("icon-") + wallet[i]);
    }
    ex.buyaud = page.addChild("buyaud").add<AudioSource>();
    ex.error = messagepanel(page);
}

void buildexchange(Object& page, exshop& ex, database& data, inventory& inv,
                   const std::shared_ptr<const shopfile>& file, const rows& rw) {
    // The trades and partners are set even while the page has no rows. The counts, the sound and
    // the message panel are set only once exchangerows has run.
    ex.exchanges = file->exchanges;
    ex.ticketz = file->exchangetickets;
    ex.inv = inv;
    ex.data = data;
    // The maker shares ownership of the file, which keeps the labels alive until the page is made.
    pagerows(page, file->exchangenow,
             [ref = Ref<exshop>(ex), file, rw](Object& o) { exchangerows(o, *ref, *file, rw); });
}

void ticketrows(Object& page, ushop& u, const shopfile& file, const rows& rw) {
    const Ref<ushop> ref(u);
    void (ushop::*const ops[])() = {&ushop::buyticket1, &ushop::buyticket2, &ushop::buyticket3, &ushop::buyticket4};
    for (int i = 0; i < 4; ++i) {
        Object& o = page.addChild("buyticket" + std::to_string(i + 1));
        o.add<Button>(tapto(ref, [op = ops[i]](ushop& x) { (x.*op)(); }));
        const size_t at = static_cast<size_t>(i);
        // Tickets beyond the end of the label list stay plain buttons. Labels and ticketz share
        // their positions, so ticketz must be at least as long as the label list.
        if (at < file.ticketlabels.size()) rw.face(o, u.ticketz[at], file.ticketlabels[at]);
    }
    u.showlava = label(page, "showlava");
    u.buyaud = page.addChild("buyaud").add<AudioSource>();
    u.error = messagepanel(page);
}

void buildtickets(Object& page, ushop& u, database& data, inventory& inv, const Ref<ygettconstant>& yget,
                  const std::shared_ptr<const shopfile>& file, const rows& rw) {
    u.ticketz = file->tickets;
    u.inv = inv;
    u.data = data;
    u.yget = yget;
    pagerows(page, file->ticketsnow,
             [ref = Ref<ushop>(u), file, rw](Object& o) { ticketrows(o, *ref, *file, rw); });
}

}  // namespace

shop& buildShop(Object& mainob, database& data, inventory& inv, sshop& s, const Ref<ygettconstant>& yget,
                translation* trans) {
    const DataReader cfg(kFile, mainob.scene().engine().data().load(kFile));
    Object& root = mainob.addChild("shop");
    shop& sh = root.add<shop>();
    // Without a translation, or with one that has no table, the reader is given a null label list.
    const std::shared_ptr<const shopfile> file =
        readshopfile(cfg, trans && trans->table ? trans->table->list(itemlabels::kList) : nullptr);
    sh.offers = file->offers;
    sh.inv = inv;
    sh.data = data;
    sh.yget = yget;
    sh.sshop = s;
    const Ref<shop> ref(sh);

    Object& screen = hidden(root, "screen");
    const ObjRef screenref(screen);
    Object& items = screen.addChild("items");
    const rows rw{Ref<translation>(trans), yget};
    // The offers are made when the page is first shown or looked into, but for those holding
    // labels other rows copy; all labels were checked with the file, so a wrong file still
    // stops the start.
    struct offer {
        trade t;
        itemlabels l;
        bool now;
    };
    std::vector<offer> offers;
    // Offers, labels and flags are parallel lists in file order, joined here so that one entry
    // holds all a row needs.
    for (size_t i = 0; i < sh.offers.size(); ++i) offers.push_back({sh.offers[i], file->offerlabels[i], file->offernow[i] != 0});
    const auto make = [ref, tr = Ref<translation>(trans), y = yget](Object& page, const offer& f) {
        Object& o = page.addChild("offer" + std::to_string(f.t.index));
        // Both the row's name and its buy method come from the offer's index, not from its
        // position in the file.
        holdbutton(o, ref, f.t.index, shop::opat(f.t.index));
        buildface(o, {f.t.gives, f.t.amount, f.t.pays, f.t.price}, f.l, tr.get(), y.get());
        return &o;
    };
    for (const offer& f : offers)
        if (f.now) make(items, f);
    sh.buyaud = items.addChild("buyaud").add<AudioSource>();
    // The position works only in ascending order. With offers A, B and C of which B was made
    // early, the page starts as B, buyaud; A goes to 0, C goes to 2, and buyaud ends up last.
    items.deferChildren([make, offers = std::move(offers)](Object& page) {
        // Each in its place among those made already.
        for (size_t at = 0; at < offers.size(); ++at)
            if (!offers[at].now) make(page, offers[at])->setSiblingIndex(static_cast<int>(at));
    });

    Object& exchange = hidden(screen, "exchange");
    auto& ex = exchange.add<exshop>();
    buildexchange(exchange, ex, data, inv, file, rw);
    Object& spage = hidden(screen, "sshop");
    buildSshop(spage, s, data, inv, yget, *file, trans);
    Object& tickets = hidden(screen, "tickets");
    auto& u = tickets.add<ushop>();
    buildtickets(tickets, u, data, inv, yget, file, rw);
    sh.exshop = ex;
    sh.ushop = u;
    // Holds the three pages that have a component of their own, without the item page, so its
    // positions are one lower than those in menu1.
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
    // This panel hangs on the screen itself, whereas the exchange and ticket pages each have their
    // own.
    sh.error = messagepanel(screen);
    Object& enter = root.addChild("enter");
    label(enter, "text", "Shop");
    // Selecting page 0 on each entry makes the shop open on the items, whatever tab was left open
    // last. Closing only hides the screen and leaves the menu as it is.
    enter.add<Button>(tapto(ref, [screenref](shop& x) {
        show(screenref);
        x.switchmenu(0);
        x.openmaster();
    }));
    Object& close = screen.addChild("close");
    label(close, "text", "Close");
    close.add<Button>([screenref] { show(screenref, false); });
    // The entry button is handed over along with the screen, so both have to exist by now.
    if (data.medalshop) buildMedalshop(screen, enter, *data.medalshop, data, inv, cfg.at("medalshop"));
    return sh;
}

}  // namespace gm
