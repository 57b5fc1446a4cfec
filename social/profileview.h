#pragma once
// Another player's public profile ("forshow") as the profile panel shows it: name,
// "Power " and "Lv. " with the stored values, picture, frame and title, and the defence
// lineup kept as the target of a friendly fight. The system feed and global chat open it
// (each through its own view of the one panel).
#include <string>
#include <vector>

#include "platform/db.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class herochoice;

namespace profileview {

constexpr int kPositions = 9;

// The defence lineup of a stored profile: position i holds "lineupdefense<i>", -1 where
// nothing is stored.
std::vector<int> lineup(const Snapshot& forshow);

// The shown fields of the panel.
struct fields {
    Ref<Image> profpic, profframe;
    Ref<Label> showname, showpower, showlvl;
    std::vector<ObjRef> titleobs;   // one mark per title
};

// Fills the fields from a stored profile. Numbers from the record pick a picture, frame
// or title only when they name one; otherwise picture and frame fall back to number 0 and
// no title shows.
void fill(const fields& f, const Snapshot& forshow, const herochoice* heroc);

// The entry `n` of a list of pictures, entry 0 for a number outside it.
std::string pictureat(const std::vector<std::string>& list, long long n);

}  // namespace profileview

}  // namespace gm
