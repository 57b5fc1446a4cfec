#pragma once
// The rewarded advertisements' controls.
//
// The idle advertisement sits on the idle-rewards panel: buildIdleAd puts it under that
// panel's object as "idlead" (title, showexp, amounts/0..4 with name and value (showams),
// title2, watch (button; label showchances), watched (mark with a label, hidden), notf
// (mark, hidden), error / error/text); the control that opens the panel calls ads::open.
//
// The events panel's advertisement is its page "ad" (mainob/newevents/screen/pages/ad):
// watch (button; label showchances), watched (mark with a label, hidden), notf (mark); the
// marks notf5 on the panel's entry and notf6 on its tab.
#include "platform/datafiles.h"
#include "platform/scene.h"

namespace gm {

class ads;
class database;
class newevents;
class ygettconstant;
struct eventspages;

// Reads the advertisements' section of events.json and the game id of settings.json; a
// malformed file throws DataError naming the entry.
void readads(ads& a, DataFiles& files);

void buildIdleAd(Object& panel, ads& a, const Ref<ygettconstant>& yget);
void buildEventsAd(eventspages& pages, newevents& n, ads& a);

}  // namespace gm
