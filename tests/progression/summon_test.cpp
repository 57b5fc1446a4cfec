/*
 * Summons heroes with books in a loaded hub world and checks the outcome against a second model of
 * the draw. A tap takes the books and opens the reveal panel, the reveal starts once the book
 * count is written, and the heroes then appear one at a time until the close control shows. The
 * tests seed the engine's generator just before the tap and let expected() repeat the same draws
 * from the same seed, so the order of draws is part of what is checked. Time is simulated, which
 * lets the reveal be tested to the millisecond. The last test needs no world: it feeds damaged
 * tables to the loader and reads the error text.
 */
#include "progression/summon.h"
#include "testpaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "modes/idle/idlebattle.h"
#include "platform/datafiles.h"
#include "platform/media.h"
#include "platform/random.h"
#include "platform/widgets.h"
#include "progression/missions.h"
#include "progression/newuserchallenges.h"

namespace gm {
namespace {

using test::HubWorld;

const std::string S = "mainob/summon/screen/";
const char* const kLetters[] = {"D", "C", "B", "A", "S"};

// What the tests expect of one book. The counter is a member pointer, so one loop can set and read
// the count of whichever book a row names. With linger set, a hero of the top grade holds the next
// reveal back for 1.8 s instead of 1 s.
struct bookcase {
    const char* x1;
    const char* x10;
    int inventory::* counter;
    const char* key;
    std::vector<int> bands;   // upper roll of D, C, B, A, S; 0: never
    int top;
    bool linger;
};
// The order matters: tests pick rows by position, with 0 for the common book and 3 for the sun
// book, and the edge table below refers to them by the same index.
const bookcase kBooks[] = {
    {"commmonsummonx1", "commmonsummonx10", &inventory::book1, "book1", {80, 100, 0, 0, 0}, 1, true},
    {"raresummonx1", "raresummonx10", &inventory::book2, "book2", {40, 90, 100, 0, 0}, 2, true},
    {"premiumsummonx1", "premiumsummonx10", &inventory::book3, "book3", {0, 35, 95, 100, 0}, 3, true},
    {"sunsummonx1", "sunsummonx10", &inventory::book4, "book4", {0, 0, 0, 60, 100}, 4, false},
};

// Takes the first grade whose upper roll reaches r. For the rare book a roll of 41 passes D's 40
// and stops at C's 90, giving 1. A band of 0 can't match because rolls start at 1, and -1 is not
// reached for rolls up to 100, since each book has a band ending there.
int gradeof(const bookcase& b, int r) {
    for (int g = 0; g < 5; ++g)
        if (r <= b.bands[static_cast<size_t>(g)]) return g;
    return -1;
}

// The draws a reveal makes from a seeded source: a roll 1..100 and a kind offset 0..4
// per rolled hero, the offset alone for the extra hero.
struct draw {
    int grade, kind;
};
// Must draw in the same order and number as the summon does, or each later hero comes out
// different. Ten heroes take 21 draws: a roll and an offset for each, then the offset of the extra
// one.
std::vector<draw> expected(const bookcase& b, uint64_t seed, int n, bool tutorial = false) {
    Random m(seed);
    std::vector<draw> out;
    for (int i = 0; i < n; ++i) {
        const int r = m.range(1, 101);
        // The roll is drawn in the tutorial too, though its result is not used; leaving it out
        // would shift the offsets that follow.
        const int g = tutorial ? 0 : gradeof(b, r);
        // Each grade owns five consecutive kinds, so grade C with offset 3 is kind 5 * 1 + 3 = 8.
        out.push_back({g, 5 * g + m.range(0, 5)});
    }
    if (n == 10) out.push_back({b.top, 5 * b.top + m.range(0, 5)});
    return out;
}

class Summoning : public ::testing::Test {
protected:
    void SetUp() override {
        w.put(w.user("tutorailstate"), 3);
        ASSERT_TRUE(w.load());
        w.engine.advanceFrames(1);   // the summon component starts with the hub's first frame
        tap("mainob/summon/enter");
    }

    summon& sum() { return w.comp<summon>("mainob/summon"); }
    heroinv& roster() { return w.comp<heroinv>("mainob/heroinv"); }
    inventory& inv() { return w.comp<inventory>("mainob/inventory"); }
    herochoice& heroc() { return w.comp<herochoice>("mainob/herochoice"); }
    std::string label(const std::string& path) { return w.comp<Label>(path).text(); }
    std::string error() { return w.shown(S + "error") ? label(S + "error/text") : std::string(); }
    void tap(const std::string& path, std::source_location at = std::source_location::current()) { w.tap(path, at); }
    // Gives slots 0 to heroes - 1 a hero whose kind runs through 0 to 39, so slot 41 gets kind 1.
    // Slots above are not cleared; a test that reuses its world first sets them to -1.
    void fill(int heroes) {
        heroinv::slotrecord rec{};
        rec[0] = 1;
        rec[17] = -1;
        for (int s = 0; s < heroes; ++s) {
            rec[1] = s % 40;
            roster().addherofull(rec, s);
        }
    }
    // Names the writes made under the user's path since the mark, in order and without that path.
    // The mark is the size of w.sets taken before the action under test.
    std::vector<std::string> userwrites(size_t mark) {
        std::vector<std::string> out;
        const std::string prefix = w.user() + "/";
        for (size_t i = mark; i < w.sets.size(); ++i)
            if (w.sets[i].rfind(prefix, 0) == 0) out.push_back(w.sets[i].substr(prefix.size()));
        return out;
    }
    // Taps a summon and runs frames until its continuation has run; returns that time.
    // Under a shown reveal panel the control is greyed and the tap does nothing.
    double summonnow(const std::string& control) {
        if (w.shown(S + "ban")) {
            EXPECT_FALSE(w.reachable(S + control)) << control;
        } else {
            tap(S + control);
        }
        // The reveal waits for the book write, which lands some frames after the tap, so the loop
        // polls for it and gives up after 30 frames.
        for (int i = 0; i < 30 && !revealing(); ++i) w.engine.advanceFrames(1);
        EXPECT_TRUE(revealing()) << control;
        return w.engine.loop().time();
    }
    // True while a reveal step is scheduled for one of the four books. It is false both before the
    // write has landed and after the last step has run.
    bool revealing() {
        for (int b = 1; b <= 4; ++b)
            if (sum().isInvoking("delz" + std::to_string(b))) return true;
        return false;
    }
    // Takes an absolute time, which must not lie before the loop's present one. Working from
    // absolute times keeps small advances from adding up to a drift.
    void until(double t) { w.engine.advanceSeconds(t - w.engine.loop().time()); }
    // Runs the reveal to its end and closes it.
    void finishreveal() {
        // Forty seconds are more than the longest reveal takes: ten gaps of at most 2.07 s, then
        // 0.27 s to the last hero and 1 s to the close control, about 22 s. The assertion below
        // leaves only this helper, so the calling test goes on after a failure.
        for (int i = 0; i < 40 && !w.shown(S + "ban/close"); ++i) w.engine.advanceSeconds(1);
        ASSERT_TRUE(w.shown(S + "ban/close"));
        tap(S + "ban/close");
    }
    // Heroes in the roster as the reveal has shown them so far.
    int inroster() {
        // getcount() can't be used for this, as it already includes the summoned heroes that are
        // still to be shown. Here a slot counts once it holds a kind, with -1 for an empty one.
        const auto& k = roster().heroesindex;
        return static_cast<int>(std::count_if(k.begin(), k.end(), [](int x) { return x >= 0; }));
    }
    std::vector<int> kinds(int from, int to) {
        std::vector<int> out;
        for (int s = from; s < to; ++s) out.push_back(roster().heroesindex[static_cast<size_t>(s)]);
        return out;
    }
    static std::vector<int> kindsof(const std::vector<draw>& d) {
        std::vector<int> out;
        for (const draw& x : d) out.push_back(x.kind);
        return out;
    }

    HubWorld w;
};

// Each band edge, reached by a seed whose first roll is exactly that number.
TEST_F(Summoning, GradeBandsFollowTheRollAtEveryEdge) {
    struct edge {
        int book, roll;
        const char* letter;
    };
    const edge edges[] = {
        {0, 1, "D"},  {0, 80, "D"}, {0, 81, "C"},  {0, 100, "C"}, {1, 1, "D"},  {1, 40, "D"},
        {1, 41, "C"}, {1, 90, "C"}, {1, 91, "B"},  {1, 100, "B"}, {2, 1, "C"},  {2, 35, "C"},
        {2, 36, "B"}, {2, 95, "B"}, {2, 96, "A"},  {2, 100, "A"}, {3, 1, "A"},  {3, 60, "A"},
        {3, 61, "S"}, {3, 100, "S"},
    };
    // One supply serves the whole table, which summons at most six times from a single book. The
    // twenty heroes it adds also stay within the roster's fifty places.
    for (const bookcase& b : kBooks) inv().*(b.counter) = 100;
    for (const edge& e : edges) {
        const bookcase& b = kBooks[e.book];
        uint64_t seed = 1;
        while (Random(seed).range(1, 101) != e.roll) ++seed;
        const draw d = expected(b, seed, 1)[0];
        ASSERT_EQ(kLetters[d.grade], std::string(e.letter));
        const int before = roster().getcount();
        // Seeded last before the tap, so that the summon's roll is the first number taken from the
        // generator.
        w.engine.random().seed(seed);
        summonnow(b.x1);
        // The hero appears 0.27 s after the reveal starts, so 0.3 s is just past it and well
        // before the panel can be closed.
        w.engine.advanceSeconds(0.3);
        SCOPED_TRACE(std::string(b.x1) + " roll " + std::to_string(e.roll));
        EXPECT_EQ(label(S + "ban/tier/showtier"), e.letter);
        EXPECT_EQ(w.comp<Image>(S + "ban/tier").sprite, std::string("grade-") + e.letter);
        ASSERT_EQ(roster().getcount(), before + 1);
        EXPECT_EQ(roster().heroesindex[static_cast<size_t>(before)], d.kind);
        // The banner belongs to the book's top grade and not to a fixed one: a B shows it for a
        // rare book but not for a premium one.
        EXPECT_EQ(w.shown(S + "ban/firs"), d.grade == b.top);
        finishreveal();
    }
}

// Ten rolled heroes and the extra one of the top grade, in the order drawn, fill the
// roster from 39 to 50.
TEST_F(Summoning, MultipleSummonRevealsTenRolledAndOneTopGradeHero) {
    for (size_t i = 0; i < 4; ++i) {
        const bookcase& b = kBooks[i];
        SCOPED_TRACE(b.x10);
        for (int s = 0; s < heroinv::slots; ++s) roster().heroesindex[static_cast<size_t>(s)] = -1;
        // Leaves exactly the eleven places that a summon of ten needs, so the roster ends full at
        // 50.
        fill(39);
        inv().*(b.counter) = 10;
        const uint64_t seed = 1000 + i;
        w.engine.random().seed(seed);
        const std::vector<draw> d = expected(b, seed, 10);
        summonnow(b.x10);
        finishreveal();
        EXPECT_EQ(roster().getcount(), 50);
        EXPECT_EQ(kinds(39, 50), kindsof(d));
        // The last slot holds the extra hero, whose kind lies among the five of the top grade: 15
        // to 19 for the premium book. This holds even if expected() and the summon were wrong in
        // the same way about its grade.
        EXPECT_GE(roster().heroesindex[49], 5 * b.top);
        EXPECT_LE(roster().heroesindex[49], 5 * b.top + 4);
        EXPECT_EQ(inv().*(b.counter), 0);
    }
}

// A hero granted while the reveal still shows the summoned ones takes a slot past theirs:
// every summoned hero keeps the slot it was stored in, in memory and in the database.
TEST_F(Summoning, AHeroGrantedDuringTheRevealTakesNoSlotOfTheSummon) {
    struct grantcase {
        const char* name;
        int heroes;              // before the summon
        void (*grant)(heroinv&);
        int kind;                // the granted hero's kind; -1: no room for it
    };
    // The third row starts at 39 heroes. With the summon's eleven the roster counts 50, so the
    // grant finds no room even though nine of those heroes are not shown yet.
    const grantcase cases[] = {
        {"a hero of the calendar, a ticket, the forge or the store", 5, [](heroinv& h) { h.addhero(44); }, 44},
        {"a raised hero of a pack", 5, [](heroinv& h) { h.packmadness(); }, 21},
        {"no room once the summon's eleven are counted", 39, [](heroinv& h) { h.addhero(44); }, -1},
    };
    for (const grantcase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int s = 0; s < heroinv::slots; ++s) roster().heroesindex[static_cast<size_t>(s)] = -1;
        fill(c.heroes);
        inv().book1 = 10;
        w.engine.random().seed(77);
        const std::vector<draw> d = expected(kBooks[0], 77, 10);
        summonnow("commmonsummonx10");
        w.engine.advanceSeconds(2);   // two heroes shown, nine to come
        EXPECT_EQ(roster().getcount(), c.heroes + 11);
        // Granted in the middle of the reveal. A grant that took the first slot without a kind
        // would land on one meant for a summoned hero, and the comparison of kinds below would
        // fail.
        c.grant(roster());
        finishreveal();
        EXPECT_EQ(kinds(c.heroes, c.heroes + 11), kindsof(d));
        const int extra = c.heroes + 11;
        EXPECT_EQ(roster().getcount(), extra + (c.kind >= 0 ? 1 : 0));
        if (c.kind >= 0) {
            EXPECT_EQ(roster().heroesindex[static_cast<size_t>(extra)], c.kind);
        }
        // The stored kind is compared as well, because a slot written twice could look right in
        // memory and come back as another hero after a load.
        for (int s = c.heroes; s < extra; ++s) {
            EXPECT_EQ(w.get(w.player("hero/" + std::to_string(s) + "/heroesindex")).toInt(),
                      roster().heroesindex[static_cast<size_t>(s)])
                << s;
        }
    }
}

TEST_F(Summoning, RefusalsComeBeforeAnyChange) {
    struct refusal {
        const char* control;
        int inventory::* counter;
        int books, heroes;
        const char* text;   // empty: the summon runs
    };
    // The first row lacks both books and room, which fixes the order: the books are checked first.
    // A summon of ten needs eleven places for its extra hero, so 40 heroes are refused and 39 are
    // not, while a single summon still fits at 49.
    const refusal cases[] = {
        {"commmonsummonx1", &inventory::book1, 0, 50, "Not enough common books"},
        {"commmonsummonx10", &inventory::book1, 9, 0, "Not enough common books"},
        {"raresummonx1", &inventory::book2, 0, 0, "Not enough Rare books"},
        {"premiumsummonx10", &inventory::book3, 9, 0, "Not enough Premium books"},
        {"sunsummonx1", &inventory::book4, 0, 0, "Not enough Sun books"},
        {"commmonsummonx10", &inventory::book1, 10, 40, "Hero inventory is full"},
        {"sunsummonx10", &inventory::book4, 10, 40, "Hero inventory is full"},
        {"raresummonx1", &inventory::book2, 1, 50, "Hero inventory is full"},
        {"raresummonx1", &inventory::book2, 1, 49, ""},
        {"commmonsummonx10", &inventory::book1, 10, 39, ""},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " books " + std::to_string(c.books) + " heroes " +
                     std::to_string(c.heroes));
        for (int s = 0; s < heroinv::slots; ++s) roster().heroesindex[static_cast<size_t>(s)] = -1;
        fill(c.heroes);
        inv().*(c.counter) = c.books;
        // The message stays on screen after a refusal, so it is hidden here; otherwise error()
        // could return the text of the row before.
        w.find(S + "error")->setActive(false);
        const size_t mark = w.sets.size();
        tap(S + c.control);
        w.engine.advanceFrames(3);
        EXPECT_EQ(error(), c.text);
        if (*c.text) {
            EXPECT_EQ(inv().*(c.counter), c.books);
            EXPECT_FALSE(w.shown(S + "ban"));
            EXPECT_TRUE(userwrites(mark).empty());
        } else {
            EXPECT_TRUE(w.shown(S + "ban"));
            finishreveal();
        }
    }
}

TEST_F(Summoning, BooksAreSpentAndWrittenAsIntegersBeforeTheReveal) {
    inv().book3 = 25;
    w.put(w.user("book3"), 25);
    const size_t mark = w.sets.size();
    // A plain tap instead of summonnow(), which would run frames until the write has landed and so
    // miss the state checked here: books taken, panel open, nothing revealed.
    tap(S + "premiumsummonx10");
    EXPECT_TRUE(w.shown(S + "ban"));
    EXPECT_EQ(inv().book3, 15);
    EXPECT_EQ(label(S + "showres/2"), "15");
    EXPECT_FALSE(revealing());   // nothing is revealed before the write lands
    summonnow("premiumsummonx10");   // blocked by the reveal panel: only waits
    Snapshot stored = w.get(w.user("book3"));
    EXPECT_TRUE(stored.value().is_number_integer());
    EXPECT_EQ(stored.toInt(), 15);
    EXPECT_EQ(inv().book3, 15);
    finishreveal();
    EXPECT_FALSE(w.shown(S + "ban"));
    tap(S + "premiumsummonx1");
    w.engine.advanceFrames(3);
    EXPECT_EQ(inv().book3, 14);
    EXPECT_EQ(w.get(w.user("book3")).toInt(), 14);
    const std::vector<std::string> writes = userwrites(mark);
    // One write for each summon, 25 to 15 and 15 to 14. The summon that was blocked by the panel
    // adds none.
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "book3"), 2);
}

// Reveal start to hero 0.27 s; next start after 1 s, or 1.8 s after a Common, Rare or
// Premium top grade; close control 1 s after the last hero, or for the Rare extra hero
// 1 s after its start.
TEST_F(Summoning, RevealRunsOnItsTimes) {
    fill(0);
    for (size_t i = 0; i < 4; ++i) {
        const bookcase& b = kBooks[i];
        SCOPED_TRACE(b.x10);
        inv().*(b.counter) = 10;
        // A seed with a top-grade hero among the first nine, so that a reveal follows it.
        uint64_t seed = 77;
        auto toprolled = [&](const std::vector<draw>& x) {
            return std::any_of(x.begin(), x.begin() + 9, [&](const draw& y) { return y.grade == b.top; });
        };
        while (!toprolled(expected(b, seed, 10))) ++seed;
        w.engine.random().seed(seed);
        const std::vector<draw> d = expected(b, seed, 10);
        // The roster is not emptied between books, so progress is counted from here. Four summons
        // of eleven make 44 heroes, which fit in the fifty places.
        const int first = inroster();
        double start = summonnow(b.x10);
        EXPECT_FLOAT_EQ(sum().anis->speed, 1.5f);
        double shownat = 0;
        for (size_t h = 0; h < d.size(); ++h) {
            // Each step counts from when the one before it ran: land a frame on it.
            until(start);
            shownat = start + 0.27;
            // Stopping a millisecond early and then on the moment itself pins the step from both
            // sides, so a hero that comes too soon fails as well as one that comes late.
            until(shownat - 0.001);
            EXPECT_EQ(inroster(), first + static_cast<int>(h)) << "hero " << h << " early";
            until(shownat);
            EXPECT_EQ(inroster(), first + static_cast<int>(h) + 1) << "hero " << h;
            const bool top = d[h].grade == b.top;
            EXPECT_EQ(w.shown(S + "ban/firs"), top) << "hero " << h;
            if (top) {
                // A top-grade hero halves the pace, from 1.5 to 0.75, and the effect's particles
                // and sound run at half speed with it.
                EXPECT_FLOAT_EQ(sum().anis->speed, 0.75f);
                ASSERT_TRUE(sum().effectz);
                EXPECT_FLOAT_EQ(sum().effectz->get<Particles>()->simulationSpeed, 0.5f);
                EXPECT_FLOAT_EQ(sum().effectz->get<AudioSource>()->pitch, 0.5f);
                if (h < 10) {
                    until(shownat + 1);
                    EXPECT_FLOAT_EQ(sum().anis->speed, 1.5f) << "slow motion ends after 1 s";
                }
            }
            // Traced for a common book from a start at 0: the hero shows at 0.27, and the next
            // start is at 2.07 if it was a C or at 1.27 if it was a D. The sun book has no linger,
            // so its S heroes take the shorter wait too.
            start = shownat + (top && b.linger && h < 10 ? 1.8 : 1);
        }
        // For the rare book the wait counts from the start of the extra hero's step, so the
        // control comes 0.73 s after that hero is shown and not 1 s.
        const double closeat = b.top == 2 ? shownat - 0.27 + 1 : shownat + 1;
        until(closeat - 0.001);
        EXPECT_FALSE(w.shown(S + "ban/close"));
        until(closeat);
        EXPECT_TRUE(w.shown(S + "ban/close"));
        until(shownat + 1);
        EXPECT_FLOAT_EQ(sum().anis->speed, 1.5f);
        // Spare time in which a step scheduled once too often would add a twelfth hero.
        w.engine.advanceSeconds(3);
        EXPECT_EQ(inroster(), first + 11);
        tap(S + "ban/close");
        // Closing must restore the normal speed and empty the hero parent, or the next reveal
        // would begin with the models of this one.
        EXPECT_FLOAT_EQ(sum().anis->speed, 1);
        EXPECT_FALSE(w.shown(S + "ban"));
        EXPECT_EQ(w.find(S + "ban/heroparent")->childCount(), 0u);
    }
}

TEST_F(Summoning, SingleSummonClosesOneSecondAfterItsHero) {
    inv().book1 = 1;
    const double start = summonnow("commmonsummonx1");
    until(start + 0.27);
    EXPECT_EQ(roster().getcount(), 1);
    ASSERT_EQ(w.find(S + "ban/heroparent")->childCount(), 1u);
    EXPECT_FLOAT_EQ(w.find(S + "ban/heroparent")->childAt(0)->scale.x, 0.4f);
    EXPECT_EQ(w.comp<Animator>(S + "ban/anis").state(), "sum");
    EXPECT_FALSE(label(S + "ban/showname").empty());
    until(start + 1.2 - 0.001);
    EXPECT_EQ(w.find(S + "ban/effectparent")->childCount(), 1u);
    until(start + 1.2);
    // The effect's time is up at 1.2 s, and one more frame lets its removal take place before the
    // children are counted.
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.find(S + "ban/effectparent")->childCount(), 0u) << "the effect lives 1.2 s";
    until(start + 1.27 - 0.001);
    EXPECT_FALSE(w.shown(S + "ban/close"));
    until(start + 1.27);
    EXPECT_TRUE(w.shown(S + "ban/close"));
    EXPECT_FALSE(revealing());
}

TEST_F(Summoning, AutoBreakTurnsMarkedGradesIntoLava) {
    tap(S + "switch1");   // C
    tap(S + "switch3");   // A
    tap(S + "switch3");   // A off again
    tap(S + "switch0");   // D
    tap(S + "switch0");   // D off again
    w.engine.advanceFrames(3);
    // The index is the grade, D to A. There is no entry for S, and a switch tapped twice is back
    // at 0.
    EXPECT_EQ(sum().saveds, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(w.get(w.user("saveds1")).toInt(), 1);
    EXPECT_EQ(w.get(w.user("saveds3")).toInt(), 0);
    EXPECT_TRUE(w.shown(S + "autos/1"));

    inv().book1 = 10;
    inv().lava = 5;
    w.engine.random().seed(4);
    const std::vector<draw> d = expected(kBooks[0], 4, 10);
    summonnow("commmonsummonx10");
    finishreveal();
    std::vector<int> kept;
    // Mirrors the expected sum: 5 to begin with and 2 for each C. The extra hero of a common
    // summon is a C, so at least 7 is reached whatever the rolls give.
    int lava = 5;
    for (const draw& x : d)
        if (x.grade == 1)
            lava += 2;
        else
            kept.push_back(x.kind);
    EXPECT_EQ(inv().lava, lava);
    EXPECT_EQ(w.get(w.user("lava")).toInt(), lava);
    // Kept heroes fill consecutive slots from 0; a broken one leaves no gap between them.
    EXPECT_EQ(kinds(0, static_cast<int>(kept.size())), kept);
    EXPECT_EQ(roster().getcount(), static_cast<int>(kept.size()));   // the extra C was broken too

    // A marked A breaks into 80; S heroes always join the roster.
    tap(S + "switch3");
    // With the tap above, this turns A on and C off, leaving A as the only marked grade.
    tap(S + "switch1");
    for (int s = 0; s < heroinv::slots; ++s) roster().heroesindex[static_cast<size_t>(s)] = -1;
    inv().book4 = 10;
    inv().lava = 0;
    w.engine.random().seed(9);
    const std::vector<draw> sun = expected(kBooks[3], 9, 10);
    summonnow("sunsummonx10");
    finishreveal();
    int as = 0;
    for (const draw& x : sun) as += x.grade == 3;
    // A sun summon gives only A and S. Three A among the ten would yield 240 lava and leave eight
    // heroes, the extra S among them.
    EXPECT_EQ(inv().lava, 80 * as);
    EXPECT_EQ(roster().getcount(), 11 - as);
}

TEST(SummonMarkers, SavedChoicesShowWhenTheComponentStarts) {
    HubWorld w;
    w.put(w.user("tutorailstate"), 3);
    w.put(w.user("saveds2"), 1);
    ASSERT_TRUE(w.load());
    w.engine.advanceFrames(1);
    // The summon screen has not been opened here, so the marker's own flag is read instead of
    // whether it is visible.
    EXPECT_FALSE(w.find(S + "autos/0")->activeSelf());
    EXPECT_TRUE(w.find(S + "autos/2")->activeSelf());
}

TEST_F(Summoning, HooksRunOnceTheWriteLands) {
    struct hookcase {
        const char* control;
        int inventory::* counter;
        int n;
        int totalsum, totalafter;
        int step;          // chain step standing
        bool completes;    // the summon completes it
    };
    // The total grows only while it is below 1000, but then by the full number, so 999 becomes
    // 1009 and 1000 stays. Sun summons leave it alone. The steps show the size and the book at
    // work: step 25 is met by ten premium or sun summons, and step 2 by a common one but not by
    // ten rare ones.
    const hookcase cases[] = {
        {"premiumsummonx10", &inventory::book3, 10, 995, 1005, 25, true},
        {"premiumsummonx1", &inventory::book3, 1, 1000, 1000, 24, false},
        {"sunsummonx10", &inventory::book4, 10, 10, 10, 25, true},
        {"commmonsummonx1", &inventory::book1, 1, 0, 1, 2, true},
        {"raresummonx10", &inventory::book2, 10, 999, 1009, 2, false},
    };
    auto& chain = w.comp<newuserchallenges>("mainob/newuserchallenges");
    auto& m = w.comp<missions>("mainob/missions");
    for (const hookcase& c : cases) {
        SCOPED_TRACE(c.control);
        for (int s = 0; s < heroinv::slots; ++s) roster().heroesindex[static_cast<size_t>(s)] = -1;
        inv().*(c.counter) = c.n;
        sum().totalsum = c.totalsum;
        chain.currentvalue = static_cast<float>(c.step);
        chain.condition = 0;
        m.states[5] = 0;
        // The weekly count runs down and stops at 0. One summon takes it from 3 to 2 with one
        // write; ten take it to 0 with three writes, and the other seven write nothing.
        m.weekly[5] = 3;
        const size_t mark = w.sets.size();
        tap(S + c.control);
        EXPECT_EQ(m.states[5], 0) << "hooks wait for the write";
        // The panel is already open from the tap above, so this makes no second summon and only
        // waits for the write.
        summonnow(c.control);
        w.engine.advanceFrames(3);
        EXPECT_EQ(sum().totalsum, c.totalafter);
        EXPECT_EQ(chain.condition, c.completes ? 1 : 0);
        EXPECT_EQ(m.states[5], 1);
        EXPECT_EQ(m.weekly[5], c.n == 1 ? 2 : 0);
        const std::vector<std::string> writes = userwrites(mark);
        EXPECT_EQ(std::count(writes.begin(), writes.end(), "weekly5"), c.n == 1 ? 1 : 3);
        EXPECT_EQ(std::count(writes.begin(), writes.end(), "mission5"), 1);
        EXPECT_EQ(std::count(writes.begin(), writes.end(), "condition"), c.completes ? 1 : 0);
        EXPECT_EQ(std::count(writes.begin(), writes.end(), "totalsum"), c.totalsum == c.totalafter ? 0 : 1);
        if (c.totalsum != c.totalafter) {
            EXPECT_EQ(w.get(w.user("totalsum")).toInt(), c.totalafter);
        }
        finishreveal();
    }
}

TEST_F(Summoning, TutorialSummonsRevealOnlyDAndCloseShowsThePointers) {
    // Set on the component after the load, since SetUp has stored 3 and these summons need the
    // tutorial still running.
    heroc().tutorailstate = 2;
    // A stand-alone pointer object, hidden at first, so that its being active at the end can only
    // come from closing the reveal.
    Object& tuts1 = w.find("mainob")->addChild("tuts1");
    tuts1.setActive(false);
    w.hub().idlebattle->tuts1 = tuts1;
    inv().book1 = 10;
    w.engine.random().seed(21);
    const std::vector<draw> d = expected(kBooks[0], 21, 10, true);
    summonnow("commmonsummonx10");
    finishreveal();
    EXPECT_EQ(kinds(0, 11), kindsof(d));
    for (int s = 0; s < 10; ++s) EXPECT_LE(roster().heroesindex[static_cast<size_t>(s)], 4);
    EXPECT_GE(roster().heroesindex[10], 5);   // the extra hero keeps its grade
    EXPECT_TRUE(tuts1.activeSelf());
    EXPECT_TRUE(w.find(S + "tut")->activeSelf());
}

TEST_F(Summoning, UnstoredSummonGivesTheBooksBackAndRevealsNothing) {
    auto& m = w.comp<missions>("mainob/missions");
    // Two ways for a summon to stay unstored: the database refuses the write, or there is no user
    // to write it for. Both must end alike, with the ten books back in memory and on the label,
    // the panel closed, and neither heroes nor mission progress given.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "faulted write" : "no user id");
        inv().book2 = 10;
        w.put(w.user("book2"), 10);
        if (round == 0)
            w.db->injectFault(w.user("book2"), {DbFault::Kind::Fail});
        else
            w.signin("", "server3");
        const size_t mark = w.sets.size();
        tap(S + "raresummonx10");
        w.engine.advanceSeconds(3);
        EXPECT_FALSE(revealing());
        EXPECT_EQ(roster().getcount(), 0);
        EXPECT_EQ(m.states[5], 0);
        EXPECT_EQ(inv().book2, 10);
        EXPECT_EQ(label(S + "showres/1"), "10");
        EXPECT_EQ(w.get(w.user("book2")).toInt(), 10);
        EXPECT_FALSE(w.shown(S + "ban"));
        const std::vector<std::string> writes = userwrites(mark);
        EXPECT_EQ(std::count(writes.begin(), writes.end(), "mission5"), 0);
    }
}

}  // namespace
}  // namespace gm

namespace gm {
namespace {

TEST(SummonFile, MalformedTablesNameTheFileAndEntry) {
    namespace fs = std::filesystem;
    // The function damages a copy of the shipped table and the entry is the text the error must
    // contain. A null entry means that the table has to load.
    struct Case {
        std::function<void(nlohmann::json&)> breakIt;
        const char* entry;
    };
    // The untouched table comes first and shows that the later failures are due to the damage.
    // Bands must not fall, so 30 after 40 is refused, and the last one in use must end at 100, so
    // 99 is refused although a 0 follows it.
    const Case cases[] = {
        {[](nlohmann::json&) {}, nullptr},
        {[](nlohmann::json& j) { j["books"].erase(3); }, "books: expected the four books"},
        {[](nlohmann::json& j) { j["books"][1]["bands"] = {40, 30, 100, 0, 0}; }, "books[1].bands[1]"},
        {[](nlohmann::json& j) { j["books"][2]["bands"] = {0, 35, 95, 99, 0}; }, "books[2].bands: the last band"},
        {[](nlohmann::json& j) { j["books"][0]["bands"].erase(4); }, "books[0].bands: expected one upper roll"},
        {[](nlohmann::json& j) { j["books"][3]["top"] = 5; }, "books[3].top: expected a grade"},
        {[](nlohmann::json& j) { j["books"][0].erase("refusal"); }, "books[0]: missing \"refusal\""},
        {[](nlohmann::json& j) { j["lava"][2] = -1; }, "lava[2]: expected 0 or more"},
        {[](nlohmann::json& j) { j["bgs"].erase(0); }, "bgs: expected one background"},
    };
    DataFiles shipped(test::dataDir());
    int i = 0;
    for (const Case& c : cases) {
        const fs::path d = fs::path(test::scratchDir()) / "summon-bad" / std::to_string(i++);
        fs::create_directories(d);
        nlohmann::json j = shipped.load(summon::kFile);
        c.breakIt(j);
        // The stream is a temporary that closes at the end of this statement, so the table is
        // fully on disk before it is read back.
        std::ofstream(d / summon::kFile) << j.dump();
        DataFiles files(d);
        summon s;
        try {
            s.load(files);
            EXPECT_EQ(c.entry, nullptr) << "accepted a file with " << c.entry;
        } catch (const DataError& e) {
            const std::string msg = e.what();
            // Has to be fatal: with a null entry the search in the message further down would be
            // handed a null pointer.
            ASSERT_NE(c.entry, nullptr) << msg;
            EXPECT_EQ(msg.rfind("summon.json: ", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.entry), std::string::npos) << msg;
        }
    }
}

}  // namespace
}  // namespace gm
