/*
 * Runs random writes against an in-memory store and checks its ordered queries against answers
 * worked out here by brute force. Each step issues one write, lets the loop carry it out, reads
 * the whole node without ordering, and sorts that copy to get the keys each query should return.
 * Four queries then run on the same state, and their key lists must match in content and in order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/db_embedded.h"
#include "platform/loop.h"

namespace gm {
namespace {

// The ordering indexes are kept up to date by writes at every depth; after each random write
// the indexed answers must equal a full sort of the node.
TEST(DbIndex, WritesKeepOrderedQueriesEqualToAFullSort) {
    auto db = EmbeddedDb::openInMemory();
    Loop loop;
    auto client = db->connect(loop);
    DbRef root(client);
    DbRef board = root.child("b");
    // A fixed seed and a plain remainder give the same sequence of writes on every run, so a
    // failure at a given step can be reproduced.
    std::mt19937 rng(7);
    auto pick = [&](int n) { return static_cast<int>(rng() % n); };
    // Mixes keys that order as numbers with keys that order as text, such as "007" with its
    // leading zeros, so ties between equal values exercise both key rules.
    const std::vector<std::string> keys = {"1", "2", "10", "-3", "a", "B", "007", "zz"};
    auto value = [&]() -> Json {
        switch (pick(6)) {
            case 0: return pick(2) == 0;
            case 1: return pick(5);
            case 2: return pick(5) + 0.5;
            case 3: return std::string(1, static_cast<char>('a' + pick(3)));
            case 4: return Json{{"deep", pick(3)}};
            default: return nullptr;
        }
    };

    Json seen;
    std::vector<std::string> order;
    auto run = [&](const Query& q) {
        q.get([&](const DbResult& r, const Snapshot& s) {
            ASSERT_TRUE(r.completed()) << r.reason;
            seen = s.value();
            order.clear();
            for (const auto& c : s.children()) order.push_back(c.key());
        });
        // The answer arrives through the loop, so frames must pass before the list filled by the
        // callback is returned.
        loop.advanceFrames(2);
        return order;
    };
    // The expected window from the whole node.
    auto expect = [&](const Json& node, const std::string& child, int last, const Json* lo, const Json* hi) {
        std::vector<std::pair<Json, std::string>> rows;
        if (node.is_object()) {
            for (auto it = node.begin(); it != node.end(); ++it) {
                Json v;
                // A tree is reduced to an empty object, since trees compare equal whatever they
                // hold. A child without the ordered field keeps a null value and so sorts first;
                // it is not left out.
                if (child.empty()) v = it->is_object() ? Json::object() : *it;
                else if (it->is_object() && it->contains(child)) v = (*it)[child].is_object() ? Json::object() : (*it)[child];
                rows.emplace_back(v, it.key());
            }
        }
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            const int c = compareValues(a.first, b.first);
            return c != 0 ? c < 0 : keyLess(a.second, b.second);
        });
        std::vector<std::string> out;
        for (const auto& [v, k] : rows)
            if ((!lo || compareValues(v, *lo) >= 0) && (!hi || compareValues(v, *hi) <= 0)) out.push_back(k);
        // The limit applies after the bounds and keeps the greatest entries: five matches with a
        // limit of 3 lose their first two. Zero means no limit.
        if (last > 0 && static_cast<int>(out.size()) > last) out.erase(out.begin(), out.end() - last);
        return out;
    };

    // Build the indexes first so that later writes must maintain them.
    run(board.orderByChild("value").limitToLast(3));
    run(board.orderByValue().limitToLast(3));
    for (int step = 0; step < 600; ++step) {
        const std::string k = keys[pick(keys.size())];
        switch (pick(7)) {
            case 0: board.child(k).set(value()); break;
            case 1: board.child(k).child("value").set(value()); break;
            // Writes below the ordered field: the field can turn from a plain value into a tree,
            // which moves its child to the end of the order although the field itself was not the
            // path written.
            case 2: board.child(k).child("value/deep").set(pick(2) ? Json(pick(3)) : Json()); break;
            case 3: board.child(k).child("other").set(pick(3)); break;
            case 4: board.child(k).remove(); break;
            case 5:
                if (pick(10) == 0) board.set(Json{{k, {{"value", pick(4)}}}});   // the node replaced whole
                break;
            default: root.child("b").child(k).child("value").remove(); break;
        }
        loop.advanceFrames(1);
        Json node;
        board.get([&](const DbResult&, const Snapshot& s) { node = s.value(); });
        loop.advanceFrames(2);
        // The bounds are inclusive and span types: numbers from 1 up and strings up to "b" match,
        // while null, booleans, 0.5, "c" and trees fall outside.
        const Json lo = 1, hi = "b";
        ASSERT_EQ(run(board.orderByChild("value").limitToLast(3)), expect(node, "value", 3, nullptr, nullptr)) << step;
        ASSERT_EQ(run(board.orderByChild("value").startAt(lo).endAt(hi)), expect(node, "value", 0, &lo, &hi)) << step;
        ASSERT_EQ(run(board.orderByValue().limitToLast(3)), expect(node, "", 3, nullptr, nullptr)) << step;
        ASSERT_EQ(run(board.orderByValue()), expect(node, "", 0, nullptr, nullptr)) << step;
    }
}

}  // namespace
}  // namespace gm
