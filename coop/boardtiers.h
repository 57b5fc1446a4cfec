#pragma once
// Season boards of the world boss and the siege: the rank of a top-50 read, and the reward
// rows by rank.
#include <string>
#include <vector>

#include "platform/datafiles.h"
#include "platform/db.h"

namespace gm {

// The rank of `uid` in a board read ordered by `value`, lowest first (so its last entry
// ranks 1, and of equal values the greater key ranks higher); 0 when not among them.
int boardrank(const Snapshot& board, const std::string& uid);

// Reward rows by rank: row i holds ranks up to `upto[i]`; a rank past the last row, or 0
// (unranked), takes `unranked`.
struct tiertable {
    struct row {
        int upto = 0;
        std::vector<int> amounts;
    };
    std::vector<row> rows;
    std::vector<int> unranked;

    const std::vector<int>& at(int rank) const;
    // `names`: the amounts of each row, in order. Throws DataError naming the entry when
    // the rows do not climb or an amount is missing.
    static tiertable read(const DataReader& entry, const std::vector<std::string>& names);
};

}  // namespace gm
