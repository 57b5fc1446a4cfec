#pragma once
// The ladder panels, each over the hub while open: tower, trial, X-battle, ascension tower,
// one-hero army and duels from the modes menu ("EXPLORE"), training from the beginner
// panel. Scene objects (under mainob):
//   tower/panel: title, figures (row1, row2 of ten), showstage, reward (slot1, slot2),
//     battle, cleared, auto, autoon, ranking, result (rews, rews2), close, ban
//   training/panel: title, mons/mon0..25, showstage, reward, battle, cleared, result
//     (rew1, rew2), close
//   trial/panel: title, hard (title, note), help, helptext, rows/trial1..60 (title, reward,
//     heroob, cancelo), result/rewob, close
//   xbattle/panel: title, showstage, reward, battle, cleared, result/rewob, close
//   ascentower/panel: title, showtimeleft, tower (floor0..50 markers, cleared1..50),
//     place1..3 (pic, lvl, choose), battle, ranking, pick (the hero-pick dialog), error,
//     close, ban
//   oneheroarmy/panel: title, showtimeleft, notfz, stands, showstage, hero (open, pic,
//     showlvl), battle, cleared, pick, rewmune (title, offer0..2), error, help, close
//   duels/panel: title, showstage, reward (lava, quartz), stands, battle, cleared, showz
//     (row0..8), result (rew1, rew2), help, close
// Reads ladders.json; throws DataError naming the entry when it is malformed.
namespace gm {

class database;
class exploremenu;
struct StartScene;

void buildLadders(database& db, const StartScene& start, exploremenu& explore);

}  // namespace gm
