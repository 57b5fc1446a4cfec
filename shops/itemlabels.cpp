/*
 * Handles the label numbers an item row carries, from reading and checking them in the data to
 * building the row's texts and icons. readitemlabels turns an entry into four numbers, -1 meaning
 * none, and checkitemlabels holds them against the label list. copiedlabels and holdscopied tell
 * which rows hold a label that another row's text copies. buildface and buildbought create the
 * scene labels and bind them for translation.
 */
#include "shops/itemlabels.h"

#include "core/ygettconstant.h"
#include "platform/build.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "progression/rewardcounter.h"
#include "texts/paneltexts.h"
#include "texts/translation.h"

namespace gm {

namespace {

// Makes the label and binds it to entry `index` of the shop's list; without a translation it stays
// an unbound label.
Ref<Label> bound(Object& parent, const std::string& name, int index, translation* trans) {
    Ref<Label> l = label(parent, name);
    if (trans) trans->bindmade(itemlabels::kList, index, *l);
    return l;
}

}  // namespace

itemlabels readitemlabels(const DataReader& entry) {
    itemlabels l;
    if (!entry.has("labels")) return l;
    const DataReader at = entry.at("labels");
    // Tested before the loop, which walks the entry's keys.
    if (!at.raw().is_object()) at.fail("expected {\"name\": N, \"price\": N, \"buy\": N, \"bought\": N}");
    for (const auto& item : at.raw().items()) {
        int* field = item.key() == "name"     ? &l.name
                     : item.key() == "price"  ? &l.price
                     : item.key() == "buy"    ? &l.buy
                     : item.key() == "bought" ? &l.bought
                                              : nullptr;
        // An unknown key is an error, since a misspelt one would otherwise just leave its label
        // out of the row.
        if (!field) at.fail("no label \"" + item.key() + "\" (name, price, buy or bought)");
        *field = at.at(item.key()).integer();
        // -1 already means "no label", so a negative number in the data would pass for a missing
        // one.
        if (*field < 0) at.at(item.key()).fail("a label number is not negative");
    }
    return l;
}

void checkitemlabels(const DataReader& entry, const itemlabels& l, const textlist* list, const std::string& gives,
                     std::set<int>& taken) {
    if (!list) return;
    for (const auto& [what, n] : {std::pair<const char*, int>{"name", l.name}, {"price", l.price}, {"buy", l.buy},
                                  {"bought", l.bought}}) {
        if (n < 0) continue;
        const DataReader at = entry.at("labels").at(what);
        // `taken` is shared between the calls for different items, and also catches one number
        // used twice in the same item, such as price 4 and buy 4.
        if (!taken.insert(n).second) at.fail("label " + std::to_string(n) + " is another item's");
        // Valid numbers run from 0 to labels - 1, and some row of the list must write the label.
        if (n >= list->labels || list->rowsoflabel(n).empty())
            at.fail("list " + list->name + " writes no label " + std::to_string(n));
    }
    if (l.name < 0) return;
    // A name that a language row would overwrite, or another text, would misname the goods.
    const int number = counterindex(gives);
    for (const size_t at : list->rowsoflabel(l.name)) {
        const textrow& r = list->rows[at];
        // A fitting row applies in every phase and consists of a single numbered text, the one
        // whose number is the goods' counter index.
        const bool names = r.when == textrow::phase::all && r.parts.size() == 1 &&
                           r.parts[0].what == textpart::kind::numbered && r.parts[0].number == number;
        if (!names)
            entry.at("labels").at("name").fail("label " + std::to_string(l.name) + " does not name \"" + gives +
                                               "\" (text " + std::to_string(number) + ") in every language");
    }
}

// A text part of kind label quotes another label by number; those numbers are collected, each
// once.
std::set<int> copiedlabels(const textlist* list) {
    std::set<int> out;
    if (!list) return out;
    for (const textrow& r : list->rows)
        for (const textpart& p : r.parts)
            if (p.what == textpart::kind::label) out.insert(p.number);
    return out;
}

bool holdscopied(const itemlabels& l, const std::set<int>& copied) {
    // The n >= 0 test skips labels the row doesn't have.
    for (const int n : {l.name, l.price, l.buy, l.bought})
        if (n >= 0 && copied.count(n)) return true;
    return false;
}

// Children are added in reading order, so moving a line here changes the order of the row.
void buildface(Object& o, const itemface& f, const itemlabels& l, translation* trans, const ygettconstant* yget) {
    if (l.name >= 0) {
        const int number = counterindex(f.gives);
        // The name starts as the English text, or as the bare record key when there are no texts
        // or the key has no index; binding it below lets a language switch rewrite it.
        label(o, "name", yget && number >= 0 ? yget->gettext(number, ygettconstant::kEnglish) : f.gives);
        if (trans) trans->bindmade(itemlabels::kList, l.name, *o.child("name")->get<Label>());
    } else {
        o.addChild("icon").add<Image>("icon-" + f.gives);
    }
    label(o, "amount", "x" + std::to_string(f.amount));
    if (l.price >= 0) bound(o, "pricetitle", l.price, trans);
    label(o, "price", std::to_string(f.price));
    o.addChild("pays").add<Image>("icon-" + f.pays);
    if (l.buy >= 0) bound(o, "text", l.buy, trans);
}

void buildbought(Object& mark, const itemlabels& l, translation* trans) {
    if (l.bought >= 0) bound(mark, "text", l.bought, trans);
}

}  // namespace gm
