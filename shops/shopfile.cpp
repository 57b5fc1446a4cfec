/*
 * Reads the trades, items and labels of the four shop pages into one shopfile, failing on the
 * first bad entry. Rows are read before their labels, because the label check needs the counter a
 * row gives. One set of claimed labels runs through all the pages, so the order of reading decides
 * which entry a clash is reported on. readshopfile keeps the result per file and list.
 */
#include "shops/shopfile.h"

#include <set>
#include <string>

#include "shops/exshop.h"
#include "shops/shop.h"

namespace gm {

namespace {

// The count must be exactly sshop::kItems, since item k is found by its place, k - 1. "vip" is
// accepted beside the wallet counters although it is not one itself.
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

shopfile read(const DataReader& cfg, const textlist* list) {
    shopfile f;
    std::set<int> taken;   // labels claimed by the rows read so far, on every page
    const auto labels = [&](const DataReader& entry, const std::string& gives) {
        const itemlabels l = readitemlabels(entry);
        checkitemlabels(entry, l, list, gives, taken);
        return l;
    };
    const std::set<int> copied = copiedlabels(list);

    const DataReader offers = cfg.at("shop").at("offers");
    f.offers = readtrades(offers);
    for (const trade& t : f.offers)
        if (!shop::opat(t.index)) offers.fail("no offer button " + std::to_string(t.index));
    for (size_t i = 0; i < f.offers.size(); ++i) {
        // readtrades keeps one trade per entry in file order, so place i is the same row in both
        // lists.
        f.offerlabels.push_back(labels(offers.at(i), f.offers[i].gives));
        f.offernow.push_back(holdscopied(f.offerlabels.back(), copied));
    }

    const DataReader ex = cfg.at("exshop");
    const DataReader exchanges = ex.at("exchanges");
    f.exchanges = readtrades(exchanges);
    f.exchangetickets = readtrades(ex.at("tickets"));
    // Exchanges without labels in the list keep the terminal's caption of their goods.
    for (size_t p = 0; p < f.exchanges.size(); ++p) {
        const int index = f.exchanges[p].index;
        const bool control = index >= 0 && index <= exshop::kMedals;
        // A row without a control or without labels still pushes an empty entry, so that
        // exchangelabels stays in step with exchanges. Labels on a row without a control are not
        // checked.
        f.exchangelabels.push_back(control && exchanges.at(p).has("labels")
                                       ? std::optional<itemlabels>(labels(exchanges.at(p), f.exchanges[p].gives))
                                       : std::nullopt);
        if (const auto& l = f.exchangelabels.back()) f.exchangenow = f.exchangenow || holdscopied(*l, copied);
    }

    const DataReader items = cfg.at("sshop").at("items");
    f.sitems = readitems(items);
    for (size_t at = 0; at < f.sitems.size(); ++at) {
        f.slabels.push_back(labels(items.at(at), f.sitems[at].gives));
        f.snow.push_back(holdscopied(f.slabels.back(), copied));
    }

    const DataReader tickets = cfg.at("ushop").at("tickets");
    f.tickets = readtrades(tickets);
    // The page has four buy controls, so tickets past the fourth get no labels and ticketlabels
    // can be shorter than tickets.
    for (size_t at = 0; at < 4 && at < f.tickets.size(); ++at) {
        f.ticketlabels.push_back(labels(tickets.at(at), f.tickets[at].gives));
        f.ticketsnow = f.ticketsnow || holdscopied(f.ticketlabels.back(), copied);
    }
    return f;
}

}  // namespace

std::shared_ptr<const shopfile> readshopfile(const DataReader& cfg, const textlist* list) {
    return madeOnce<shopfile>(cfg.raw(), list, [&] { return std::make_shared<const shopfile>(read(cfg, list)); });
}

}  // namespace gm
