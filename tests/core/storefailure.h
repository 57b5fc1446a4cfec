#pragma once
// A purchase or grant whose store fails on one of its keys: the game stopping then and coming
// back finds the stored record as it was before, while the game in play did change it.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../tempdir.h"
#include "hubworld.h"

namespace gm::test {

struct StoreFailureCase {
    std::string name;
    Json record;                              // the stored player record before the load
    std::function<void(HubWorld&)> act;       // after the load
    std::string failing;                      // the store fails on this path (from the root)
    std::function<void(HubWorld&)> setup = {};   // before the act, stored
};

inline void PrintTo(const StoreFailureCase& c, std::ostream* os) { *os << c.name; }

// The case's name with every character but letters and digits as "_".
struct StoreFailureName {
    template <class P>
    std::string operator()(const P& p) const {
        std::string n = p.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    }
};

// Runs `c` in a world on a durable store in a folder named after `prefix`, and checks that
// the reopened store holds the user's record, the player's heroes and the paths `kept` as
// they were before the act. `settle`: frames run between the load and the set-up.
// `what` names the act in the message when the act changed nothing in play.
inline void expectStoreUnchanged(const StoreFailureCase& c, const std::string& prefix, const std::vector<std::string>& kept,
                                 int settle, const std::string& what) {
    TempDir dir(prefix);
    std::string err;
    Json before, heroesBefore, memory;
    std::vector<Json> keptBefore;
    {
        auto db = EmbeddedDb::open(dir.path, &err);
        ASSERT_TRUE(db) << err;
        auto w = std::make_unique<HubWorld>(db);
        w->put(w->user(), c.record);
        ASSERT_TRUE(w->load());
        if (settle > 0) w->engine.advanceFrames(settle);
        if (c.setup) c.setup(*w);
        w->engine.advanceSeconds(3);   // every write so far is stored
        before = w->get(w->user()).value();
        for (const std::string& p : kept) keptBefore.push_back(w->get(p).value());
        heroesBefore = w->get(w->player("hero")).value();
        ASSERT_NE(before, Json()) << "the record was read";
        db->failStore(c.failing);
        c.act(*w);
        w->engine.advanceSeconds(3);
        // The game goes on showing the act; it is only not stored.
        memory = w->get(w->user()).value();
        w.reset();
        db.reset();
    }
    auto db = EmbeddedDb::open(dir.path, &err);
    ASSERT_TRUE(db) << err;
    HubWorld fresh(db);
    EXPECT_EQ(fresh.get(fresh.user()).value(), before);
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(fresh.get(kept[i]).value(), keptBefore[i]);
    EXPECT_EQ(fresh.get(fresh.player("hero")).value(), heroesBefore);
    EXPECT_NE(memory, before) << "the " << what << " did change the record in play";
}

}  // namespace gm::test
