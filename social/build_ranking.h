#pragma once
// The leaderboard screen under the hub.
//
// Scene objects (paths below mainob/ranking):
//   power, level, idle, tower (buttons): draw that board of the player's own server
//   ban (wait panel: while it is up the board buttons do nothing)
//   edp (board panel, hidden until a board is drawn): close, showname, showprof, showrank,
//     showscore, rows/row1..row50 (rankingsmall: showscore, showname, pic; a tap opens the
//     row player's profile)
#include <string>

#include "platform/scene.h"

namespace gm {

class database;
class rankingsmall;

void buildRanking(Object& mainob, database& db);
// Board row `i` under `list`: its score, name and picture (`picture` until a player's shows).
rankingsmall& rankingRow(Object& list, int i, const std::string& picture);

}  // namespace gm
