#pragma once
// The S-shop page under the shop panel's "sshop" page object.
//
// Scene objects (paths below the page):
//   showqaurtz: the quartz count
//   item1..item46: one row per item; buy (button, showing the goods: shops/itemlabels.h),
//     show (its "BUY n/2" label), bought (the sold-out mark, hidden, with its caption
//     "text" when the item has one)
//   buyaud, error / error/text
#include "platform/scene.h"

namespace gm {

class sshop;
struct shopfile;
class database;
class inventory;
class translation;
class ygettconstant;

// The page's items and their labels from the shops' file; `trans` (may be null) gets the
// rows' labels of the shop's label list.
void buildSshop(Object& page, sshop& s, database& data, inventory& inv, const Ref<ygettconstant>& yget,
                const shopfile& file, translation* trans);

}  // namespace gm
