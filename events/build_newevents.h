#pragma once
// The events panel under the hub's "mainob/newevents" object.
//
// Scene objects (paths below mainob/newevents):
//   enter: opens the panel (marks notf3: a goal to claim, notfi: a sign-in reward, notf5:
//     an advertisement left)
//   screen (hidden): close, keys/showkeys, error / error/text, buyaud,
//     tabs/collect (mark notf4), tabs/packs, tabs/signin (mark notfi2), tabs/chests,
//     tabs/ad (mark notf6): each shows its page of pages/ (one at a time)
//     pages/collect: goal0..goal13 (goals 3 and up hidden until their level) with kinds,
//       keys, claim (button, hidden), claimed (mark, hidden); collectedall (mark, hidden)
//     pages/packs: pack0..pack6 (packs 2 and up hidden until their level) with goods,
//       buy (button), bought (mark, hidden)
//     pages/signin: days/day0..day14 with text and locked (mark, hidden), claimob
//       (button, hidden), claimedob (mark, hidden)
#include <string>

#include "platform/datafiles.h"
#include "platform/scene.h"

namespace gm {

class newevents;
class database;
class menus;
class battlesys;
class ygettconstant;

// Reads events.json into the component; a malformed file throws DataError naming the entry.
void readnewevents(newevents& n, DataFiles& files);

// The panel's pages and their tabs, where the chest and advertisement pages are added.
struct eventspages {
    ObjRef pages;
    Ref<menus> tabs;
    // A page under pages/ with its tab under tabs/; `onshow` runs when the tab is tapped.
    Object& add(const std::string& name, const std::string& caption, Fn onshow = {});
};

// The panel; `bm` gives the hero names of the goals.
eventspages buildNewevents(newevents& n, database& db, const Ref<battlesys>& bm, const Ref<ygettconstant>& yget);

}  // namespace gm
