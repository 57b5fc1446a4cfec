/*
 * Turns a season board into a player's rank, and a rank into the reward amounts configured for it.
 * boardrank gives 0 for a player it does not find, which is also a rank for which at() returns the
 * unranked row.
 */
#include "coop/boardtiers.h"

namespace gm {

int boardrank(const Snapshot& board, const std::string& uid) {
    const std::vector<Snapshot> entries = board.children();
    // Of 50 entries the last, i = 49, ranks 50 - 49 = 1.
    for (size_t i = entries.size(); i-- > 0;)
        if (!uid.empty() && entries[i].key() == uid) return static_cast<int>(entries.size() - i);
    return 0;
}

const std::vector<int>& tiertable::at(int rank) const {
    if (rank > 0)
        for (const row& r : rows)
            if (rank <= r.upto) return r.amounts;
    return unranked;
}

tiertable tiertable::read(const DataReader& entry, const std::vector<std::string>& names) {
    tiertable t;
    auto amounts = [&names](const DataReader& e) {
        std::vector<int> out;
        for (const std::string& n : names) out.push_back(e.at(n).integer());
        return out;
    };
    const DataReader rows = entry.at("tiers");
    int last = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const DataReader r = rows.at(i);
        const int upto = r.at("upto").integer();
        // Since last starts at 0, this refuses a first limit below 1 and repeated limits too.
        if (upto <= last) r.at("upto").fail("ranks must climb");
        last = upto;
        t.rows.push_back({upto, amounts(r)});
    }
    if (t.rows.empty()) rows.fail("expected reward rows");
    t.unranked = amounts(entry.at("unranked"));
    return t;
}

}  // namespace gm
