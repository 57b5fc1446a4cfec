#pragma once
// The milestone panel: the phase-1 and phase-2 panels with one row per step, the claim
// buttons and the red dots. Requirements, rewards and texts come from milestone.json.
//
// Scene objects (paths below the hub object "mainob/milestone"):
//   panel (hidden): ob1 (phase 1: title, row0..row4), ob2 (hidden, phase 2: title,
//     row5..row12); each row j has text and reward labels, claim (hidden button with a
//     text label; runs claim j + 1) and claimed (hidden mark with a text label)
//   open (button: shows the panel), panel/close (hides it)
//   notf, notf2: the red dots (hidden)
#include "platform/scene.h"

namespace gm {

class database;
class data1;
class milestone;

// Throws DataError naming the file and entry when milestone.json is malformed.
void buildMilestone(milestone& m, database& db, const Ref<data1>& local);

}  // namespace gm
