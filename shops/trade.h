#pragma once
// One fixed exchange of wallet counters, as the shop pages read them from their data file:
// `price` of `pays` for `amount` of `gives`.
#include <string>
#include <string_view>
#include <vector>

namespace gm {

class DataReader;
class inventory;

struct trade {
    int index = -1;        // the button index of the page; -1 when the page has none
    std::string pays;      // wallet counter names
    int price = 0;
    std::string gives;
    int amount = 0;
    int text = 0;          // message number of a short purse, 0 when the page has its own
    std::vector<std::string> release;   // counters written when a hold on it ends, in order
};

// Whether the wallet holds a counter of that record key.
bool walletkey(std::string_view key);
// The wallet counter of that record key; null for a name the wallet does not hold.
int* walletcounter(inventory& inv, std::string_view key);

// A list of trades; an unknown counter name or a negative price fails naming the entry.
std::vector<trade> readtrades(const DataReader& list);

// The trade with that button index, or null.
const trade* tradeat(const std::vector<trade>& list, int index);

}  // namespace gm
