#pragma once
// The hub's co-op screens: the hero-pick dialog, room chat, the world-raid and lair
// screens, the world boss and the siege, with their references. Scene data: coop.json.
//
// Scene objects (paths from the root, all under mainob):
//   raidshow (raidshow): shows (the pick dialog, hidden) / tiles/tile0..49 (raidsmsm;
//     children pic, showlvl, showaeaken, duel (hidden)), close; card (the member card,
//     hidden) / pic, bg, stats/0..4, close
//   raidchat (raidchat): notf/0..1 (new-line marks); its panel lives in the chat window:
//     chats/mainz/room (the entry control, hidden while not in a room),
//     chats/mainz/roomchat (hidden) / list/row0..19 (smallhero rows), sendtochat, send
//   worldbattle, klair (the room modes), each with
//     enter (the hub control), screen (hidden) with close, error, wait, kicked,
//       list / rows/row0..19 (raidsmall: name, count, join, max), none, create, refresh,
//         chances, free, cost, energy/count (and in the lair: shop)
//       room / rows/row0..N, ready, notready, start, leave, prepare, chat, preview
//         world raid rows: name, rank, level, readymark, stand, choose, change, card,
//           kick, move
//         lair rows: name, readymark, tile0, tile1 (each add, pic, level), kick
//     worldbattle: result (hidden) / bg, rewpic, showham, close; phasepar
//     klair: rewmenu (hidden) / rows/row0..4 (name, amount, pic, die, win), card (hidden)
//       / pic, bg, stats, star; close; delay (the waiting cover)
//   worldboss: enter (the hub control) / notf1; screen (hidden) / close, showchances,
//     battleob/attack, nochances, notf2, preview/rank, bdiamonds, quartz, board, rews/0..1
//     (bg, icon, amount), wait; season (the payout panel, hidden) / bdiamonds, quartz, rank
//   siege: enter (the hub control); screen (hidden) / close, battleob/attack, nochances,
//     preview/score, draws, quartz, showrank, board, rews/0..1, wait; buffani (the boost
//     choice, hidden) / buff0..2 (pic, text); season (the payout panel, hidden) / rank,
//     quartz, score, rewzah/0..5
// The guild shop's lair pages: guilds/build_guildshop.h.
#include <initializer_list>
#include <string>

#include "coop/seasonboard.h"
#include "platform/scene.h"

namespace gm {

class database;
class DataReader;
class raidshow;
class siege;
struct StartScene;

void buildCoop(Object& mainob, const StartScene& start, database& db, raidshow& pick, siege& sg);

// The builders, each in its own file.
void buildPick(Object& mainob, const StartScene& start, database& db, raidshow& pick);
void buildRooms(Object& mainob, const StartScene& start, database& db, raidshow& pick, const DataReader& cfg);
void buildWorldboss(Object& mainob, const StartScene& start, database& db, const DataReader& cfg);
void buildSiege(Object& mainob, const StartScene& start, database& db, siege& sg, const DataReader& cfg);

// Pieces the co-op screens share.
// The hidden wait panel "wait" of a screen; it takes the screen's taps while a request runs.
Object& waitcover(Object& screen);
// The references of a season board mode.
void boardrefs(Object& mainob, const StartScene& start, database& db, seasonboard& b);
// A hidden reward tile `name` (bg, icon, amount) under `parent`.
seasonboard::tile rewardtile(Object& parent, const std::string& name);
// The hidden season payout panel "season" under `o` with the title `title` and the labels
// `names` (added to `shows`); `closeseason` finishes it with its animation and close button.
Object& seasonpanel(Object& o, seasonboard& b, const std::string& title, std::initializer_list<const char*> names);
void closeseason(Object& season, seasonboard& b);

}  // namespace gm
