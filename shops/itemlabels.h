#pragma once
// An item row of the shop panel's pages: what it sells and for what, and the labels of
// the shop's label list it shows (shops.json gives them per item, "labels"), so that a
// language switch relabels the row.
#include <set>
#include <string>

#include "platform/datafiles.h"
#include "platform/scene.h"

namespace gm {

class translation;
class ygettconstant;
struct textlist;

struct itemlabels {
    static constexpr int kList = 3;   // the shop's label list
    int name = -1, price = -1, buy = -1, bought = -1;   // -1: the row has none
};

// The optional "labels" of an item entry: {"name": N, "price": N, "buy": N, "bought": N},
// each optional.
itemlabels readitemlabels(const DataReader& entry);

// Checks an item's labels against the label list (null: nothing to check against): each
// one inside the list, written by it and claimed by no other item (`taken`); a name label
// must be the every-language row naming what the item sells (`gives`, a record key).
void checkitemlabels(const DataReader& entry, const itemlabels& l, const textlist* list, const std::string& gives,
                     std::set<int>& taken);

// The labels of the list that other rows copy (null list: none). A row holding one is made
// with the scene, so that the copies read it whenever they are written.
std::set<int> copiedlabels(const textlist* list);
bool holdscopied(const itemlabels& l, const std::set<int>& copied);

struct itemface {
    std::string gives;   // record key of the goods
    int amount = 0;
    std::string pays;    // record key of what pays
    int price = 0;
};

// Fills `o` with what the row shows, in reading order: the goods' name (their icon when no
// label names them), "x" and the amount, the "Price:" title, the price and the paying
// counter's icon, then the buy caption; each label of `l` bound in `trans`. The "Price:"
// title and the buy caption are there only when the list has labels for them.
void buildface(Object& o, const itemface& f, const itemlabels& l, translation* trans, const ygettconstant* yget);

// The sold-out caption of a row's mark, when the list has a label for it.
void buildbought(Object& mark, const itemlabels& l, translation* trans);

}  // namespace gm
