// A hero kind past the last hero (a monster's or boss's template id) in a record is refused
// where the game reads it: no slot, unit, model or card is made of it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../core/hubworld.h"
#include "battle/battlesys.h"
#include "coop/raidshow.h"
#include "coop/worldbattle.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"

namespace gm {
namespace {

constexpr int kMonster = battlesys::herokinds + 5;

struct Reader {
    const char* name;
    std::function<void(test::HubWorld&)> before;   // ahead of the load
    std::function<bool(test::HubWorld&)> made;     // whether anything was made of the kind
};

void PrintTo(const Reader& r, std::ostream* os) { *os << r.name; }

class StoredKinds : public ::testing::TestWithParam<Reader> {};

TEST_P(StoredKinds, AboveTheLastHeroAreRefused) {
    const Reader& r = GetParam();
    test::HubWorld w;
    w.pasttutorial();
    if (r.before) r.before(w);
    ASSERT_TRUE(w.load());
    w.engine.advanceFrames(1);
    ASSERT_NE(w.comp<battlesys>("battle").gettemplate(kMonster), nullptr) << "the id is a monster's";
    EXPECT_FALSE(r.made(w));
}

INSTANTIATE_TEST_SUITE_P(
    Heroes, StoredKinds,
    ::testing::Values(
        Reader{"slot_loader",
               [](test::HubWorld& w) { w.put(w.player("hero/0"), Json{{"heroesindex", kMonster}, {"heroeslvl", 10}}); },
               [](test::HubWorld& w) {
                   heroinv& r = w.comp<heroinv>("mainob/heroinv");
                   return r.heroesindex[0] != -1 || r.getcount() != 0;
               }},
        Reader{"lineup_battle", nullptr,
               [](test::HubWorld& w) {
                   heroinv& r = w.comp<heroinv>("mainob/heroinv");
                   r.heroesindex[0] = kMonster;
                   r.heroeslvl[0] = 10;
                   w.comp<lineup>("mainob/lineup").lineupindex[0] = 0;
                   battlesys& bm = w.comp<battlesys>("battle");
                   bm.battletype = 3;
                   bm.readynormal();
                   return !bm.heroes.empty();
               }},
        Reader{"member_card", nullptr,
               [](test::HubWorld& w) {
                   worldbattle& wb = w.comp<worldbattle>("mainob/worldbattle");
                   wb.indexes[1] = kMonster;
                   wb.levels[1] = 60;
                   wb.ranks[1] = 3;
                   w.comp<raidshow>("mainob/raidshow").showz(1);
                   return w.shown("mainob/raidshow/card");
               }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace gm
