#pragma once
// The S-shop page under the shop panel's "sshop" page object.
//
// Scene objects (paths below the page):
//   showqaurtz: the quartz count
//   item1..item46: one row per item; buy (button), show (its "BUY n/2" label),
//     bought (the sold-out mark, hidden), price and amount labels
//   buyaud, error / error/text
#include "platform/datafiles.h"
#include "platform/scene.h"

namespace gm {

class sshop;
class database;
class inventory;
class ygettconstant;

void buildSshop(Object& page, sshop& s, database& data, inventory& inv, const Ref<ygettconstant>& yget,
                const DataReader& cfg);

}  // namespace gm
