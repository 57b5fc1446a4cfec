#pragma once
// The shops' file (shops.json) as the shop panel's pages read it: their trades and item
// rows, each row's labels checked against the shop's label list. Read once for each version
// of the file and of the list.
#include <memory>
#include <optional>
#include <vector>

#include "platform/datafiles.h"
#include "shops/itemlabels.h"
#include "shops/sshop.h"
#include "shops/trade.h"

namespace gm {

struct textlist;

struct shopfile {
    std::vector<trade> offers;           // the items page
    std::vector<itemlabels> offerlabels;
    std::vector<char> offernow;          // holds a label other rows copy: made with the scene
    std::vector<trade> exchanges, exchangetickets;
    // By place in `exchanges`: the row's labels, for a row with labels and a control.
    std::vector<std::optional<itemlabels>> exchangelabels;
    bool exchangenow = false;            // a row holds a label other rows copy: made with the scene
    std::vector<sitem> sitems;           // the S-shop
    std::vector<itemlabels> slabels;
    std::vector<char> snow;
    std::vector<trade> tickets;          // the hero tickets page
    std::vector<itemlabels> ticketlabels;   // of its controls' trades
    bool ticketsnow = false;
};

// `cfg` the file's top; `list` the shop's label list, null when there is none to check
// against. Throws DataError naming the entry, in the order the pages read them.
std::shared_ptr<const shopfile> readshopfile(const DataReader& cfg, const textlist* list);

}  // namespace gm
