#pragma once
// Goods as the event pages read them from events.json: wallet counters by record key, in
// the order a page adds and saves them; "vip" stands for VIP points.
#include <string>
#include <vector>

namespace gm {

class DataReader;
class database;
class inventory;
class Purchaser;
class ygettconstant;

struct good {
    std::string key;     // a wallet counter's record key, or "vip"
    int amount = 0;
};

using goodslist = std::vector<good>;

// One ["key", amount] pair, checked as below.
good readgood(const DataReader& pair, bool vip = false);
// A list of ["key", amount] pairs; an unknown key (or "vip" where `vip` is false) or an
// amount below 1 fails naming the entry.
goodslist readgoods(const DataReader& list, bool vip = false);
// An amount of at least 1.
int positive(const DataReader& r);
// A number between `lo` and `hi`.
int within(const DataReader& r, int lo, int hi);

// Adds each good to its counter, in order; VIP points to `purch` (skipped without it).
// True when VIP points were added.
bool addgoods(inventory& inv, Purchaser* purch, const goodslist& goods);
// Saves each good's counter in order, the VIP points last.
void savegoods(database& data, inventory& inv, Purchaser* purch, const goodslist& goods);

// The resource number of a counter (its icon and text), -1 for one without.
int resourcenumber(const std::string& key);
// The name of a good's counter as a page shows it.
std::string goodsname(const std::string& key, const ygettconstant* yget);
// The language the numbered texts show now (-1 while they have none): a page made later
// names its goods in the language its scene was built in.
int goodslanguage(const ygettconstant* yget);
std::string goodsname(const std::string& key, const ygettconstant* yget, int language);
// What the goods are, for a page's label: "Common Book x800, Rare Book x400".
std::string goodstext(const goodslist& goods, const ygettconstant* yget);
std::string goodstext(const goodslist& goods, const ygettconstant* yget, int language);

}  // namespace gm
