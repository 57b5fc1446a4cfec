/*
 * Checks the heroes that heroinv hands out through gods, choosep and the packmadness calls. A
 * grant takes the first free slot, fills in its row and writes those fields; gods and choosep also
 * place the hero in the attack and defence lineups, while packmadness leaves them alone. The
 * fixture calls init itself instead of loading the hub, and just the reload test loads one. Unlike
 * a draining log, writes() here keeps its entries, so a test that wants only later writes clears
 * w.sets first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "heroes/mainhero.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::HubWorld;

class Grants : public ::testing::Test {
protected:
    void SetUp() override {
        // The server name is part of the paths that writes() filters on, so it is set before init
        // and before any grant.
        w.comp<inventory>("mainob/inventory").servername = "server3";
        r.init();
        // The hero screen's error pop-up, where the screen's own build has not made one.
        if (!main.error) {
            Object& e = main.object().addChild("error");
            e.add<Animation>();
            e.addChild("text").add<Label>();
            main.error = e;
        }
    }
    HubWorld w;
    heroinv& r = w.comp<heroinv>("mainob/heroinv");
    herochoice& heroc = w.comp<herochoice>("mainob/herochoice");
    lineup& lu = w.comp<lineup>("mainob/lineup");
    mainhero& main = w.comp<mainhero>("mainob/mainhero");

    // Paths written below serverXs/server3/, in order.
    std::vector<std::string> writes() {
        // Gives pending writes time to land before the log is read.
        w.engine.advanceSeconds(0.5);
        std::vector<std::string> out;
        const std::string prefix = "serverXs/server3/";
        for (const auto& s : w.sets)
            if (s.rfind(prefix, 0) == 0) out.push_back(s.substr(prefix.size()));
        return out;
    }
    std::string errortext() const { return main.error->getInChildren<Label>()->text(); }
    // Fills slots 0 to n - 1 with level 1 heroes of kind 3. It touches the roster only, so both
    // lineups stay empty until a test or a grant fills them.
    void fill(int n) {
        for (int i = 0; i < n; ++i) {
            heroinv::slotrecord rec{};
            rec[0] = 1;
            rec[1] = 3;
            rec[17] = -1;
            r.addherofull(rec, i);
        }
    }
};

TEST_F(Grants, EachGrantFillsTheFirstFreeSlotWithItsRowAndWritesItDuringTheTutorialToo) {
    struct Case {
        const char* name;
        std::function<void(heroinv&)> run;
        int kind, level, items, rune;
        std::vector<std::string> keys;
    };
    // In the order the fields are written. The comparison is exact, so a field that is written but
    // not listed here fails the test too.
    const std::vector<std::string> withrune = {"herorunes1", "heroesform", "heroeslvl", "heroesindex",
                                               "eq1",        "eq2",        "eq3",       "eq4"};
    // The same list without herorunes1: a partner's rune value is 0 and is not written.
    const std::vector<std::string> norune(withrune.begin() + 1, withrune.end());
    const std::vector<Case> cases = {
        {"gods", [](heroinv& h) { h.gods(); }, 13, 150, 50, 50, withrune},
        {"choosep(0)", [](heroinv& h) { h.choosep(0); }, 5, 150, 80, 0, norune},
        {"choosep(1)", [](heroinv& h) { h.choosep(1); }, 8, 150, 80, 0, norune},
        {"choosep(2)", [](heroinv& h) { h.choosep(2); }, 7, 150, 80, 0, norune},
        {"packmadness", [](heroinv& h) { h.packmadness(); }, 21, 300, 100, 150, withrune},
        {"packmadness1", [](heroinv& h) { h.packmadness1(); }, 27, 400, 150, 200, withrune},
        {"packmadness2", [](heroinv& h) { h.packmadness2(); }, 33, 600, 200, 250, withrune},
        {"packmadness3", [](heroinv& h) { h.packmadness3(); }, 35, 1000, 400, 300, withrune},
    };
    for (const Case& c : cases) {
        // A new world for each case, because a partner can be chosen only once and slot 1 has to
        // be the first free slot every time.
        HubWorld fresh;
        fresh.comp<inventory>("mainob/inventory").servername = "server3";
        auto& h = fresh.comp<heroinv>("mainob/heroinv");
        h.init();
        heroinv::slotrecord rec{};
        rec[0] = 1;
        rec[1] = 2;
        rec[17] = -1;
        // Occupies slot 0, so the grant must skip it and land in slot 1.
        h.addherofull(rec, 0);
        c.run(h);
        EXPECT_EQ(h.heroesindex[1], c.kind) << c.name;
        EXPECT_EQ(h.heroeslvl[1], c.level) << c.name;
        EXPECT_EQ((std::vector<int>{h.eq1[1], h.eq2[1], h.eq3[1], h.eq4[1]}), std::vector<int>(4, c.items)) << c.name;
        EXPECT_EQ(h.herorunes1[1], c.rune) << c.name;
        EXPECT_EQ(h.heroesform[1], 1) << c.name;
        fresh.engine.advanceSeconds(0.5);
        std::vector<std::string> keys;
        const std::string prefix = fresh.player("hero/1/");
        for (const auto& s : fresh.sets)
            if (s.rfind(prefix, 0) == 0) keys.push_back(s.substr(prefix.size()));
        EXPECT_EQ(keys, c.keys) << c.name;
        EXPECT_EQ(fresh.get(fresh.player("hero/1/heroeslvl")).text(), std::to_string(c.level)) << c.name;
        EXPECT_EQ(fresh.get(fresh.player("hero/1/heroesindex")).text(), std::to_string(c.kind)) << c.name;
    }
}

TEST_F(Grants, TutorialGiftTakesPositionFourOfBothLineupsWhereFree) {
    r.gods();
    // A lineup position stores the roster slot, not the kind: the gift is kind 13 but sits in slot
    // 0, so both lineups hold 0.
    EXPECT_EQ(lu.lineupindex[4], 0);
    EXPECT_EQ(lu.lineupdefense[4], 0);
    const auto out = writes();
    EXPECT_NE(std::find(out.begin(), out.end(), "playerdata/uid1/forshow/lineupindex4"), out.end());
    EXPECT_EQ(w.get(w.player("forshow/lineupdefense4")).text(), "0");

    // Attack position 4 taken, defence position 4 free: the next gift goes to defence only.
    lu.lineupdefense[4] = -1;
    r.gods();
    EXPECT_EQ(lu.lineupindex[4], 0);
    EXPECT_EQ(lu.lineupdefense[4], 1);
}

TEST_F(Grants, NoGrantPutsASeventhHeroIntoALineup) {
    fill(6);
    // Places all six heroes but leaves position 4 open: positions 0, 1, 2, 3 and 5 hold the slot
    // of the same number, and position 6 holds slot 4. The gift is then kept out by the number of
    // heroes, not by a taken position.
    for (int p : {0, 1, 2, 3, 5, 6}) lu.lineupindex[static_cast<size_t>(p)] = p == 6 ? 4 : p;
    r.gods();
    EXPECT_EQ(lu.lineupindex[4], -1);
    // The gift is the seventh hero and sits in slot 6, which is the number stored here.
    EXPECT_EQ(lu.lineupdefense[4], 6);   // the defence lineup has room
    for (const auto& s : writes()) EXPECT_NE(s, "playerdata/uid1/forshow/lineupindex4");
}

TEST_F(Grants, PartnerIsRecordedAndPaidOnce) {
    r.choosep(1);
    EXPECT_EQ(heroc.partnerch, 1);
    EXPECT_EQ(lu.lineupindex[1], 0);
    EXPECT_EQ(lu.lineupdefense[1], 0);
    r.choosep(2);
    // The refused second choice added no hero.
    EXPECT_EQ(r.getcount(), 1);
    EXPECT_EQ(errortext(), "Partner hero already chosen");
    const auto out = writes();
    // Counting the paths catches a second write even where it would store the same value.
    EXPECT_EQ(std::count(out.begin(), out.end(), "users/uid1/partnerch"), 1);
    EXPECT_EQ(std::count(out.begin(), out.end(), "playerdata/uid1/hero/0/heroesindex"), 1);
    EXPECT_EQ(w.get(w.user("partnerch")).text(), "1");
}

TEST_F(Grants, PartnerHeroComesBackRaisedAfterAReload) {
    // Stored for the second world, which reads it when it loads.
    w.put(w.user("tutorailstate"), 3);
    r.choosep(0);
    // The writes have to reach the database before another world reads from it.
    w.engine.advanceSeconds(0.5);
    // Built on the same database, so the hero can come only from what was stored, not from fields
    // in memory.
    HubWorld again(w.db);
    ASSERT_TRUE(again.load());
    const auto& h = again.comp<heroinv>("mainob/heroinv");
    EXPECT_EQ(h.heroesindex[0], 5);
    EXPECT_EQ(h.heroeslvl[0], 150);
    EXPECT_EQ(h.eq3[0], 80);
    EXPECT_EQ(h.heroesform[0], 1);
    EXPECT_EQ(h.herorunes1[0], 0);
    // A flag, not the number of the partner: choosep(0) leaves 1 here as well.
    EXPECT_EQ(again.comp<herochoice>("mainob/herochoice").partnerch, 1);
}

TEST_F(Grants, FullRosterRefusesEveryGrantAndChangesNothing) {
    // Takes slots 0 to 48, leaving slot 49 as the last free one. The packmadness2 grant fills it,
    // which shows that the roster holds 50 heroes before it refuses.
    fill(49);
    r.packmadness2();
    EXPECT_EQ(r.heroesindex[49], 33);
    // Drops the successful grant's writes, so the empty log at the end speaks for the refusals
    // alone.
    w.sets.clear();
    const std::function<void()> grants[] = {[this] { r.gods(); }, [this] { r.packmadness(); },
                                            [this] { r.packmadness3(); }};
    for (const auto& run : grants) {
        // Hidden before each grant, so that a pop-up left by the one before cannot pass for this
        // one's.
        main.error->setActive(false);
        run();
        EXPECT_TRUE(main.error->activeSelf());
        EXPECT_EQ(errortext(), "Hero inventory is full");
    }
    r.choosep(0);
    // A refused partner is not recorded as chosen.
    EXPECT_EQ(heroc.partnerch, 0);
    EXPECT_EQ(lu.lineupindex, std::vector<int>(9, -1));
    EXPECT_TRUE(writes().empty());
}

TEST_F(Grants, PackGrantLeavesTheLineupsAndTheSlotsOtherFieldsAlone) {
    fill(1);
    // A kind of -1 is what marks a slot as free; the other fields still hold the old hero's
    // values.
    r.heroesindex[0] = -1;   // emptied by a break
    r.packmadness();
    EXPECT_EQ(r.heroesindex[0], 21);
    EXPECT_EQ(lu.lineupindex, std::vector<int>(9, -1));
    EXPECT_EQ(lu.lineupdefense, std::vector<int>(9, -1));
    // These fields are not part of a grant's row, so they keep what fill() stored: 0 here, and -1
    // in voidf.
    EXPECT_EQ(r.herorunes2[0], 0);
    EXPECT_EQ(r.tskill7[0], 0);
    EXPECT_EQ(r.voidf[0], -1);
    // Values left alone in memory are not enough: a write of the same value would go unnoticed
    // above, so the paths are checked as well.
    for (const auto& s : writes()) {
        EXPECT_EQ(s.find("forshow"), std::string::npos) << s;
        EXPECT_EQ(s.find("herorunes2"), std::string::npos) << s;
        EXPECT_EQ(s.find("tskill"), std::string::npos) << s;
        EXPECT_EQ(s.find("voidf"), std::string::npos) << s;
    }
}

}  // namespace
}  // namespace gm
