#pragma once
// The arena and its news ticker, with their references. Scene objects under mainob:
//   sarena (sarena): open (the hub's "Arena" control), screen (hidden): close, ban (wait
//     panel), error (message panel), rows/row1..row50 (smallarena: place, showname, and
//     the holder's model when one is shown); notice (the payout notice, hidden): showrank,
//     chest (icon) / chest/count, diamonds (icon) / diamonds/count, quartz (icon) /
//     quartz/count, close
//   snews (snews): shownews (the hidden template of a news line), parent (the shown lines)
// The payout comes from data/arena.json.
namespace gm {

class database;
class sarena;
class snews;
struct StartScene;

// Throws DataError naming arena.json and the entry when the payout table is malformed.
void buildSarena(sarena& arena, snews& news, const StartScene& start, database& db);

}  // namespace gm
