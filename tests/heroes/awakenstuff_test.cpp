/*
 * Exercises awakenstuff on a loaded hub: raising a hero's form for books, exchanging the kinds of
 * two heroes for gems, and granting titles. The Awaken fixture puts heroes into heroinv slots and
 * drains the write log, and Swap and Titles build on it. A typical test fills a slot, points
 * main.heroindex at it, sets the currency, makes the call and then compares fields, labels and
 * writes. Because writes() empties the log, each call reports just what happened since the one
 * before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "heroes/awakenstuff.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"
#include "heroes/power.h"
#include "modes/idle/idlebattle.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "progression/summon.h"
#include "shops/Purchaser.h"

namespace gm {
namespace {

using test::HubWorld;

class Awaken : public ::testing::Test {
protected:
    void SetUp() override {
        w.put(w.user("tutorailstate"), 3);
        ASSERT_TRUE(w.load());
        // The hero screen's stars, buttons and wallet labels, where its build made none.
        Object& screen = main.object();
        // Seven stars cover forms 3 to 9: form 3 shows one, form 9 all seven.
        if (main.stars.empty())
            for (int i = 0; i < 7; ++i) main.stars.emplace_back(screen.addChild("star" + std::to_string(i)));
        // The tests use the last of these, index 3, as the awaken button. Its child label is the
        // one buttonlabel() reads.
        if (main.buttonso.empty())
            for (int i = 0; i < 4; ++i) {
                Object& b = screen.addChild("button" + std::to_string(i));
                b.addChild("text").add<Label>();
                main.buttonso.emplace_back(b.add<Button>());
            }
        if (main.showres.empty())
            for (int i = 0; i < 5; ++i) main.showres.emplace_back(screen.addChild("res" + std::to_string(i)).add<Label>());
        // Throws away what the load and the lines above wrote, so a test starts with an empty log.
        writes();
    }
    // Must stay above the references: members are initialised in declaration order, and each
    // reference is looked up in this world.
    HubWorld w;
    heroinv& r = w.comp<heroinv>("mainob/heroinv");
    herochoice& heroc = w.comp<herochoice>("mainob/herochoice");
    inventory& inv = w.comp<inventory>("mainob/inventory");
    mainhero& main = w.comp<mainhero>("mainob/mainhero");
    awakenstuff& aw = w.comp<awakenstuff>("mainob/awakenstuff");

    // Fills one slot through a positional record: 0 is the level, 1 the kind, 2 the form, 3 ends
    // up in eq1 and 17 in voidf. Half the level goes to eq1, so level 400 gives 200. Placing a
    // hero this way logs no write, which the tests that compare writes() exactly depend on.
    void hero(int slot, int kind, int form, int lvl = 300) {
        heroinv::slotrecord rec{};
        rec[0] = lvl;
        rec[1] = kind;
        rec[2] = form;
        rec[3] = lvl / 2;
        rec[9] = 3;
        // Zero is not the empty value here; a slot with nothing in voidf holds -1.
        rec[17] = -1;
        r.addherofull(rec, slot);
    }
    std::string errortext() { return w.comp<Label>("mainob/awakenstuff/error/text").text(); }
    // Lets half a second pass so that pending writes reach the log, then returns the paths in
    // order with their prefix cut off. User fields come out as "awakenbooks", hero fields with
    // their slot, as "0/heroesform". Paths outside these two branches are left out, though
    // clearing the log discards them as well.
    std::vector<std::string> writes() {
        w.engine.advanceSeconds(0.5);
        std::vector<std::string> out;
        for (const auto& s : w.sets) {
            if (s.rfind(w.user() + "/", 0) == 0) out.push_back(s.substr(w.user().size() + 1));
            if (s.rfind(w.player("hero/"), 0) == 0) out.push_back(s.substr(w.player("hero/").size()));
        }
        w.sets.clear();
        return out;
    }
    int starsshown() const {
        int n = 0;
        for (const ObjRef& s : main.stars) n += shown(s) ? 1 : 0;
        return n;
    }
    std::string buttonlabel() const { return main.buttonso[3]->object().getInChildren<Label>()->text(); }
};

TEST_F(Awaken, EachStepCostsTheTablePriceUpToFormNine) {
    struct Case {
        int kind, first, total;
    };
    // The price is first * (form - 1), so the seven steps from form 2 to 9 cost first * (1 + 2 +
    // ... + 7) = first * 28. For kind 25 that is 200 * 28 = 5600.
    for (const Case& c : {Case{25, 200, 5600}, Case{30, 300, 8400}, Case{35, 800, 22400}, Case{40, 600, 16800}}) {
        hero(0, c.kind, 2);
        main.heroindex = 0;
        // Reaching form 9 hides the button, so it has to be shown again for the next kind.
        main.buttonso[3]->object().setActive(true);
        int paid = 0;
        for (int form = 2; form < 9; ++form) {
            const int cost = c.first * (form - 1);
            // The exact price each time: a higher charge would be refused and a lower one would
            // leave books over.
            inv.awakenbooks = cost;
            aw.awakenhero();
            ASSERT_EQ(r.heroesform[0], form + 1) << c.kind << " " << form;
            EXPECT_EQ(inv.awakenbooks, 0);
            EXPECT_EQ(writes(), (std::vector<std::string>{"awakenbooks", "0/heroesform"}));
            // Here form is still the value before the step, so going from 2 to 3 shows one star.
            EXPECT_EQ(starsshown(), form - 1);
            paid += cost;
        }
        EXPECT_EQ(paid, c.total) << c.kind;
        EXPECT_FALSE(main.buttonso[3]->object().activeSelf());
        EXPECT_EQ(w.get(w.player("hero/0/heroesform")).text(), "9");
    }
}

TEST_F(Awaken, SSHeroFromFormTwoToThreeCostsTwoHundredBooks) {
    hero(4, 27, 2);
    main.heroindex = 4;
    inv.awakenbooks = 200;
    aw.awakenhero();
    EXPECT_EQ(r.heroesform[4], 3);
    EXPECT_EQ(inv.awakenbooks, 0);
    EXPECT_EQ(starsshown(), 1);
    EXPECT_TRUE(shown(main.stars[0]));
    // The label already gives the next step's price: at form 3 that is 200 * (3 - 1) = 400.
    EXPECT_EQ(buttonlabel(), "Awaken x400");
    EXPECT_EQ(main.showres[4]->text(), "0");
    // The roster cell counts awakenings, not forms: form 3 shows as 1.
    EXPECT_EQ(w.comp<Label>("mainob/heroinv/heroparent/cell4/showaeaken").text(), "1");
    EXPECT_EQ(w.comp<AudioSource>("mainob/awakenstuff/awakenaud").plays(), 1);
    EXPECT_TRUE(w.comp<Animation>("mainob/awakenstuff/par/anim").isPlaying());
    EXPECT_EQ(w.get(w.user("awakenbooks")).text(), "0");
    EXPECT_EQ(w.get(w.player("hero/4/heroesform")).text(), "3");
}

TEST_F(Awaken, RefusalsChargeAndWriteNothing) {
    struct Case {
        int kind, form, books;
        const char* message;
    };
    // The book cases sit one below the price: 199 against 200, and 4199 against 600 * 7 = 4200. By
    // the price formula, kind 25 at form 1 would cost 200 * 0 = 0 and kind 35 at form 0 would cost
    // 800 * -1 = -800, so the form has to be checked before anything is charged.
    const Case cases[] = {
        {24, 2, 10000, "Only SS-Heroes and higher can be Awakened"},
        {40, 9, 10000, "Only SS-Heroes and higher can be Awakened"},
        {25, 2, 199, "Not enough Awaken Books"},
        {54, 8, 4199, "Not enough Awaken Books"},
        // Forms 0 and 1 would be free or pay books out; a kind without a cost tier too.
        {25, 1, 0, "Hero must be max transcend form"},
        {35, 0, 0, "Hero must be max transcend form"},
        {55, 2, 0, "Only SS-Heroes and higher can be Awakened"},
        {-1, 0, 100, "Only SS-Heroes and higher can be Awakened"},
    };
    main.heroindex = 1;
    for (const Case& c : cases) {
        hero(1, c.kind, c.form);
        inv.awakenbooks = c.books;
        aw.awakenhero();
        EXPECT_EQ(errortext(), c.message) << c.kind << " " << c.form;
        EXPECT_EQ(r.heroesform[1], c.form);
        EXPECT_EQ(inv.awakenbooks, c.books);
        EXPECT_TRUE(writes().empty());
    }
}

// Gives the two heroes different levels, forms and voidf values, so that a swap moving more than
// the kind is noticed.
class Swap : public Awaken {
protected:
    void SetUp() override {
        Awaken::SetUp();
        hero(0, 37, 3, 400);
        hero(5, 44, 1, 120);
        // Has to follow hero(), which stores -1 in this field.
        r.voidf[5] = 7;
        main.heroindex = 0;
        inv.diamonds = 500;
    }
};

// Only heroesindex changes places. Level, form, eq1 and voidf belong to the slot and stay, so kind
// 44 arrives in slot 0 at level 400 and form 3.
TEST_F(Swap, EqualGradesExchangeKindsOnlyForFiveHundredGems) {
    aw.choicetransfer(5);
    EXPECT_EQ(inv.diamonds, 0);
    EXPECT_EQ(r.heroesindex[0], 44);
    EXPECT_EQ(r.heroesindex[5], 37);
    EXPECT_EQ(r.heroeslvl[0], 400);
    EXPECT_EQ(r.heroesform[0], 3);
    EXPECT_EQ(r.eq1[0], 200);
    EXPECT_EQ(r.voidf[0], -1);
    EXPECT_EQ(r.heroeslvl[5], 120);
    EXPECT_EQ(r.voidf[5], 7);
    EXPECT_EQ(w.comp<AudioSource>("mainob/awakenstuff/trsaud").plays(), 1);
    // Gems first, then the picked slot, then the selected one.
    EXPECT_EQ(writes(), (std::vector<std::string>{"diamonds", "5/heroesindex", "0/heroesindex"}));
    EXPECT_EQ(w.get(w.player("hero/0/heroesindex")).text(), "44");
    EXPECT_EQ(w.get(w.player("hero/5/heroesindex")).text(), "37");
}

TEST_F(Swap, RefusalsChargeAndWriteNothing) {
    struct Case {
        int selected, selkind, picked, pickedkind, gems;
        const char* message;
    };
    // The first case is one gem short; the rest can pay and fail on the choice of hero. An empty
    // slot holds kind -1, which must not pass as equal in grade to a low kind such as 2 or 3.
    const Case cases[] = {
        {0, 37, 5, 44, 499, "Not enough Gems"},
        {0, 25, 5, 30, 500, "Hero grade must be equal to the choosen hero grade"},   // SS and SSS
        {0, -1, 5, 3, 500, "Hero grade must be equal to the choosen hero grade"},    // empty selected slot
        {0, 2, 7, -1, 500, "Hero grade must be equal to the choosen hero grade"},    // empty picked slot
        {0, 37, 0, 37, 500, "Choose another hero"},                                    // the slot itself
    };
    for (const Case& c : cases) {
        main.heroindex = c.selected;
        // Only the kind is replaced; the other fields keep what SetUp gave the slot.
        r.heroesindex[static_cast<size_t>(c.selected)] = c.selkind;
        r.heroesindex[static_cast<size_t>(c.picked)] = c.pickedkind;
        inv.diamonds = c.gems;
        aw.choicetransfer(c.picked);
        EXPECT_EQ(errortext(), c.message) << c.selkind << " " << c.pickedkind;
        EXPECT_EQ(inv.diamonds, c.gems);
        EXPECT_EQ(r.heroesindex[static_cast<size_t>(c.selected)], c.selkind);
        EXPECT_EQ(r.heroesindex[static_cast<size_t>(c.picked)], c.pickedkind);
        EXPECT_TRUE(writes().empty());
    }
    aw.choicetransfer(50);   // outside the roster
    // The last case left 500 gems, so an unchanged 500 shows that nothing was charged.
    EXPECT_EQ(inv.diamonds, 500);
}

class Titles : public Awaken {
protected:
    power& pw = w.comp<power>("mainob/power");
    // Drains the whole log through writes(), so writes that are not titles are dropped and cannot
    // be checked afterwards.
    std::vector<std::string> titlewrites() {
        std::vector<std::string> out;
        for (const auto& s : writes())
            if (s.rfind("titles", 0) == 0) out.push_back(s);
        return out;
    }
};

TEST_F(Titles, EachThresholdGrantsItsTitleOnceAndOnlyFromItsValue) {
    // The largest float below 50000, so even the smallest step under the threshold must grant
    // nothing.
    pw.powerval = std::nextafter(50000.0f, 0.0f);
    // The stage title needs more than 2800, unlike level, vip and totalsum, which count from 300,
    // 10000 and 1000 themselves. Hence 2800 here and 2801 further down.
    w.comp<idlebattle>("mainob/idlebattle").stage = 2800;
    heroc.level = 299;
    w.comp<Purchaser>("mainob/Purchaser").vip = 9999;
    w.comp<summon>("mainob/summon").totalsum = 999;
    aw.checktitles();
    EXPECT_TRUE(titlewrites().empty());
    EXPECT_EQ(heroc.titles, std::vector<int>(12, 0));

    pw.powerval = 50000;
    aw.checktitles();
    EXPECT_EQ(titlewrites(), (std::vector<std::string>{"titles0"}));
    EXPECT_EQ(w.get(w.user("titles0")).text(), "1");

    pw.powerval = 1500000;
    heroc.level = 300;
    w.comp<Purchaser>("mainob/Purchaser").vip = 10000;
    w.comp<summon>("mainob/summon").totalsum = 1000;
    w.comp<idlebattle>("mainob/idlebattle").stage = 2801;
    aw.checktitles();
    // Titles gained in one check are written in index order, and titles0, already held, is not
    // written again.
    EXPECT_EQ(titlewrites(), (std::vector<std::string>{"titles1", "titles2", "titles3", "titles4", "titles7", "titles9"}));
    aw.checktitles();
    EXPECT_TRUE(titlewrites().empty());
    EXPECT_EQ(heroc.titles, (std::vector<int>{1, 1, 1, 1, 1, 0, 0, 1, 0, 1, 0, 0}));

    pw.powerval = 0;   // granted titles stay
    aw.checktitles();
    EXPECT_EQ(heroc.titles[0], 1);
    EXPECT_TRUE(titlewrites().empty());
}

// Uses a world of its own, because the fixture's hub is loaded before the test body runs. Both vip
// and stage are past their thresholds, but titles9 is stored as granted, so just titles4 is
// written. A second grant of it would put a second entry in the list.
TEST_F(Titles, ChecksOnceWhenTheHubComesUp) {
    HubWorld fresh;
    fresh.put(fresh.user("tutorailstate"), 3);
    fresh.put(fresh.user("vip"), 25000);
    fresh.put(fresh.user("titles4"), 0);
    fresh.put(fresh.user("stage"), 3000);
    fresh.put(fresh.user("titles9"), 1);
    // Keeps the seeded titles4 and titles9 out of the paths collected below.
    fresh.sets.clear();
    ASSERT_TRUE(fresh.load());
    fresh.engine.advanceSeconds(0.5);
    std::vector<std::string> titles;
    for (const auto& s : fresh.sets)
        if (s.find("/titles") != std::string::npos) titles.push_back(s.substr(s.rfind('/') + 1));
    EXPECT_EQ(titles, (std::vector<std::string>{"titles4"}));
}

}  // namespace
}  // namespace gm
