#pragma once
// The race page and the race reward pop-ups under the hub's "mainob/zeventz" object.
//
// Scene objects (paths below mainob/zeventz):
//   enter: opens the page
//   screen (hidden): close; help/title, help/text; ban (wait panel, hidden; holds the
//     page); main (hidden while no race runs): showtimeleft, showlevel, showpower,
//     showidle, and level, power, idle, each with title, rows/row0..row4 (raidsmall rows:
//     score showmemcount, name showroomname, picture join), top50 (button), and
//     bands/band0..band9 (the rewards of each rank band)
//   rew, rew1, rew2 (hidden, each holding the screen until closed): the reward pop-ups of
//     the level, power and idle race: title, showrank, amounts/0..5 with name and value,
//     extra (hidden; carries the marker `empty`) with name and value of slot 6, close
#include "platform/datafiles.h"
#include "platform/scene.h"

namespace gm {

class zeventz;
class database;
class power;
class ranking;
class ygettconstant;

// Reads the races' section of events.json; a malformed file throws DataError naming the entry.
void readzeventz(zeventz& z, DataFiles& files);

void buildZeventz(zeventz& z, database& db, power& pw, ranking& board, const Ref<ygettconstant>& yget);

}  // namespace gm
