/*
 * Checks the 60 trials: their lineups, their payout, the string that records them and the bonuses
 * they give to heroes. Trials are numbered from zero in the code and from one in the row names. A
 * touch on a row starts a trial and keeps its number in temp, and win then pays and marks that
 * number. The record is a string with one character per trial; it is read into translator at load
 * and written back whole on a clear. Cleared trials later strengthen the placed heroes through
 * buffz.
 */
#include "modes/ladders/trial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/passive.h"
#include "ladderworld.h"

namespace gm {
namespace {

using test::LadderWorld;

TEST(Trial, EachTrialFieldsItsSlimesByBandAndLineup) {
    struct Case {
        int t;
        std::vector<int> templates, positions;
        float health, defence;   // on the base values, the form's factor included
        int form;
        std::string level;
        float dmgreduc;
    };
    // With n = t + 1, the level is 20n, defence grows by n and health by n squared, before the
    // form's factor. Trial 9 gives 200, 10 and 100. Trial 30 has 961 on health and 31 on defence,
    // each multiplied by 7 * 1.4 for form 6.
    const Case cases[] = {
        {0, {0}, {6}, 1, 1, 0, "20", 1},
        {9, {3, 2, 1, 0, 4}, {0, 3, 6, 4, 8}, 100, 10, 0, "200", 1},
        {29, {3, 2, 1, 0, 4}, {0, 3, 6, 4, 8}, 900 * 3, 30 * 3, 2, "600", 1},
        {30, {0}, {6}, 961 * 7 * 1.4f, 31 * 7 * 1.4f, 6, "620", 1.5f},
        {57, {4, 3}, {5, 7}, 58 * 58 * 21 * 2.8f, 58 * 21 * 2.8f, 20, "1160", 1.5f},
    };
    for (const Case& c : cases) {
        LadderWorld w;
        ASSERT_TRUE(w.loadmodes());
        w.openmode("trial");
        w.tl().battle(c.t);
        battlesys& bm = w.bm();
        const std::string why = "trial " + std::to_string(c.t);
        EXPECT_EQ(bm.battletype, trial::modenumber) << why;
        ASSERT_EQ(bm.enemies.size(), c.templates.size()) << why;
        for (size_t k = 0; k < c.templates.size(); ++k) {
            hero& e = w.enemy(k);
            // The templates column holds indexes into the trial component's own enemies list, in
            // the order of placing.
            const hero& base = *w.tl().enemies[static_cast<size_t>(c.templates[k])];
            EXPECT_EQ(e.heroname, base.heroname) << why << " enemy " << k;
            EXPECT_NEAR(e.maxhealth, base.maxhealth * c.health, base.maxhealth * c.health * 1e-5f) << why;
            EXPECT_NEAR(e.defence, base.defence * c.defence, base.defence * c.defence * 1e-5f) << why;
            // Trials use the second set of enemy points, posenemy2, where the lineup chooses the
            // stand: trial 57 puts its two slimes on 5 and 7.
            EXPECT_EQ(e.object().position, bm.posenemy2[static_cast<size_t>(c.positions[k])]->position) << why;
            EXPECT_EQ((e.sortcontrol ? *e.sortcontrol : e.object()).sortingOrder, 12 - static_cast<int>(k)) << why;
            EXPECT_EQ(w.level(e), c.level) << why;
            EXPECT_FLOAT_EQ(e.dmgreduc, c.dmgreduc) << why;
            // An enemy may come without a passive, and then there is no form to compare.
            if (e.passive) {
            EXPECT_EQ(e.passive->form, c.form) << why;
        }
        }
    }
}

TEST(Trial, AClearPaysBooksAndWritesTheWholeString) {
    struct Case {
        int t;
        const char* key;
        int amount;
    };
    for (const Case& c : {Case{0, "book1", 2}, Case{5, "book2", 1}, Case{30, "book3", 2}, Case{59, "book3", 4}}) {
        LadderWorld w;
        ASSERT_TRUE(w.loadmodes());
        w.openmode("trial");
        // Row names count from one, so trial 0 sits in row trial1.
        const std::string row = "mainob/trial/panel/rows/trial" + std::to_string(c.t + 1);
        EXPECT_TRUE(w.on(row + "/heroob"));
        w.touch(row + "/heroob");
        // win takes no argument. It pays and marks the trial held in temp, so the touch has to
        // come first.
        EXPECT_EQ(w.tl().temp, c.t);
        w.tl().win();
        // The stored record was empty, yet all 60 characters are written: one '1' at the trial's
        // place and zeros elsewhere.
        std::string expect(60, '0');
        expect[static_cast<size_t>(c.t)] = '1';
        EXPECT_EQ(w.stored(c.key), c.amount) << c.t;
        EXPECT_EQ(w.get(w.user("datavalues")).text(), expect) << c.t;
        EXPECT_FALSE(w.on(row + "/heroob")) << c.t;
        EXPECT_TRUE(w.on(row + "/cancelo")) << c.t;
        // A cleared trial, and one the board does not hold, start nothing.
        w.engine.advanceSeconds(2);
        // The field is emptied first. Enemies left from the trial just started would otherwise
        // hide whether the three refused calls placed anything.
        w.bm().clear();
        w.tl().battle(c.t);
        w.tl().battle(60);
        w.tl().battle(-1);
        EXPECT_TRUE(w.bm().enemies.empty()) << c.t;
    }
}

TEST(Trial, AStoredStringIsReadPositionByPosition) {
    struct Case {
        std::string stored;
        std::vector<int> cleared;
    };
    // Only '1' counts as cleared. Other characters and missing places read as 0, and characters
    // past the sixtieth are dropped. In "0 1 " the space keeps its place, so the '1' belongs to
    // trial 2.
    const Case cases[] = {{"", {}}, {"1x1", {0, 2}}, {std::string(60, '1') + "111", {}}, {"0 1 ", {2}}};
    for (const Case& c : cases) {
        LadderWorld w;
        ASSERT_TRUE(w.loadmodes({{"datavalues", c.stored}}));
        std::vector<int> expect(60, 0);
        if (c.stored.size() >= 60)
            expect.assign(60, 1);
        else
            for (int t : c.cleared) expect[static_cast<size_t>(t)] = 1;
        EXPECT_EQ(w.tl().translator, expect) << c.stored;
    }
    // The next clear writes all 60.
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes({{"datavalues", "1x1"}}));
    w.tl().temp = 4;
    w.tl().win();
    // Places 0 and 2 survive from "1x1", the x becomes 0 and the new clear fills place 4, which
    // gives 10101 and 55 zeros.
    EXPECT_EQ(w.get(w.user("datavalues")).text(), "10101" + std::string(55, '0'));
}

TEST(Trial, ClearedTrialsStrengthenLivingHeroesInTheirModesOnly) {
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes({{"datavalues", "11" + std::string(58, '0')}}));
    w.hero(1, 14, 1);
    w.lineup({0, 1});
    battlesys& bm = w.bm();
    w.tw().battle();
    ASSERT_EQ(bm.heroes.size(), 2u);
    const hero& base = w.tmpl(13);
    // The first two trials together add 5 to crit and 5 to ctr, and leave anticrit alone.
    EXPECT_FLOAT_EQ(bm.heroes[0]->crit, base.crit + 5);
    EXPECT_FLOAT_EQ(bm.heroes[0]->ctr, base.ctr + 5);
    EXPECT_FLOAT_EQ(bm.heroes[0]->anticrit, base.anticrit);
    // A hero placed without health gets nothing.
    bm.heroes[1]->health = 0;
    const float crit = bm.heroes[1]->crit;
    // buffz adds to the current values and keeps no note of having run, so it belongs once after
    // each placing of the lineup.
    w.tl().buffz();
    EXPECT_FLOAT_EQ(bm.heroes[1]->crit, crit);
    EXPECT_FLOAT_EQ(bm.heroes[0]->crit, base.crit + 10);   // called again, it adds again
    bm.clear();

    // An arena battle places the lineup without the bonuses.
    bm.battletype = 13;
    // The battletype must be set before readynormal, which decides by it whether the bonuses
    // apply.
    bm.readynormal();
    ASSERT_FALSE(bm.heroes.empty());
    EXPECT_FLOAT_EQ(bm.heroes[0]->crit, base.crit);
    bm.clear();

    w.tl().datavalues = std::string(60, '1');
    // The string was changed by hand after the load, so it has to be taken in again before the
    // lineup is placed.
    w.tl().transaltorf();
    bm.battletype = tower::modenumber;
    bm.readynormal();
    const hero& u = *bm.heroes[0];
    EXPECT_FLOAT_EQ(u.crit, base.crit + 140);
    EXPECT_FLOAT_EQ(u.ctr, base.ctr + 140);
    EXPECT_FLOAT_EQ(u.anticrit, base.anticrit + 140);
    EXPECT_FLOAT_EQ(u.anticounter, base.anticounter + 140);
    EXPECT_FLOAT_EQ(u.skillbar, base.skillbar + 140);
    // The critdmg bonus is on a scale a hundred times smaller than the others, 1.4 against 140.
    EXPECT_NEAR(u.critdmg, base.critdmg + 1.4f, 1e-5f);
}

}  // namespace
}  // namespace gm
