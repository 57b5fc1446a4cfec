#pragma once
// The key-chest page of the events panel (mainob/newevents/screen/pages/chests); the
// component stays on mainob/chestcap.
//
// Scene objects (paths below the page):
//   chests/chest0..chest34: the chest images, each a button with a label; checkall (mark,
//     hidden); transfer (button); reward (the pop-up, hidden): pico, showamount, close;
//     openaud; error / error/text
//   missions/mission0..mission5 with showporgress, claim (button, hidden), claimed (mark,
//     hidden); missions/mission6 (the cycle reward) with text, claim, claimed
//   the marks notf on the panel's entry and notf2 on the page's tab
// Showing the page refreshes the missions' counts, buttons and marks.
#include "platform/datafiles.h"
#include "platform/scene.h"

namespace gm {

class chestcap;
class database;
class newevents;
class ygettconstant;
struct eventspages;

// Reads the chests' and missions' section of events.json; a malformed file throws DataError
// naming the entry.
void readchestcap(chestcap& c, DataFiles& files);

void buildChestcap(eventspages& pages, chestcap& c, newevents& n, database& db, const Ref<ygettconstant>& yget);

}  // namespace gm
