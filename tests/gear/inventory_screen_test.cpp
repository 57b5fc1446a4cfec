/*
 * Exercises the inventory panel by tapping its cells and buttons: what it shows for a chosen item,
 * which items can be opened, and what opening does. Gems books pay at once, and scrolls move the
 * idle stamp and the journey time before the accrual runs. Tickets and the magic book only lead on
 * to the catalogue or the hero pick and are not spent here. Counters are set directly on the
 * inventory, so most tests call open() or openpanel() afterwards to bring the screen up to date.
 * The accrual is a replaceable function, which lets a test see the state at the moment it is
 * called.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "battle/battlesys.h"
#include "core/herochoice.h"
#include "core/records.h"
#include "gear/inventory.h"
#include "gear/skillsdisc.h"
#include "gear/smallhero.h"
#include "heroes/heroinv.h"
#include "modes/idle/idlestuff.h"
#include "modes/idle/journey.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "progression/newuserchallenges.h"

namespace gm {
namespace {

using test::HubWorld;

// A player past the tutorial with a loaded hub and the inventory panel open.
class InventoryScreen : public ::testing::Test {
protected:
    void SetUp() override {
        w.put(w.user("tutorailstate"), 3);
        ASSERT_TRUE(w.load());
        w.engine.advanceSeconds(3);   // the load's own writes settle
        w.sets.clear();
    }
    void tap(const std::string& path, std::source_location at = std::source_location::current()) { w.tap(path, at); }
    // Set-up leaves the panel closed, so a test can set its counters first and open the panel on
    // them.
    void openpanel() { tap("mainob/inventory/button"); }
    std::string label(const std::string& path) { return w.comp<Label>(path).text(); }
    std::string cell(int n) { return label("mainob/inventory/invob/cell" + std::to_string(n) + "/showlevel"); }
    std::string detail(const char* name) { return label(std::string("mainob/inventory/invob/") + name); }
    bool own(const std::string& path) { return w.find(path)->activeSelf(); }   // its own flag
    bool openshown() { return w.shown("mainob/inventory/invob/openob"); }
    // The player-record keys written since the set-up, in order.
    std::vector<std::string> userwrites() {
        // Lets pending writes reach the log. The log is kept, so a test that works in rounds has
        // to clear w.sets itself between them.
        w.engine.advanceSeconds(0.5);
        std::vector<std::string> out;
        const std::string prefix = w.user("");
        for (const auto& s : w.sets)
            if (s.rfind(prefix + "/", 0) == 0) out.push_back(s.substr(prefix.size() + 1));
        return out;
    }
    double stored(const std::string& key) { return w.get(w.user(key)).toFloat(); }
    // Gives slot i the kind i % 55 at level 1, from slot 0 up. The roster holds 50 heroes, so 49
    // leave one slot free and 50 leave none.
    void fillroster(int heroes) {
        for (int i = 0; i < heroes; ++i) {
            heroinv::slotrecord rec{};
            rec[0] = 1;
            rec[1] = i % 55;
            rec[17] = -1;
            r.addherofull(rec, i);
        }
    }
    std::string errortext() { return label("mainob/mainhero/error/text"); }

    HubWorld w;
    inventory& inv = w.comp<inventory>("mainob/inventory");
    heroinv& r = w.comp<heroinv>("mainob/heroinv");
    skillsdisc& disc = w.comp<skillsdisc>("mainob/skillsdisc");
    idlestuff& idle = w.comp<idlestuff>("mainob/idlestuff");
    journey& jour = w.comp<journey>("mainob/journey");
    newuserchallenges& chain = w.comp<newuserchallenges>("mainob/newuserchallenges");
    data1& local = w.comp<data1>("local");
};

TEST_F(InventoryScreen, ShowsEveryCounterAndTheChosenOnesNameSourceAndUse) {
    inv.gold = 500;
    inv.ticketa = 2;
    inv.darkingot = 7;
    // The cells wait for the panel, in their places after the title once made.
    EXPECT_TRUE(w.find("mainob/inventory")->child("invob")->childrenWaiting());
    openpanel();
    ASSERT_TRUE(w.shown("mainob/inventory/invob"));
    const Object& panel = *w.find("mainob/inventory/invob");
    EXPECT_EQ(panel.childAt(1)->name(), "cell0");
    // The title is child 0, so cell n stands at place n + 1, and the last cell, kIndexed - 1, at
    // place kIndexed. The picture follows directly after it.
    EXPECT_EQ(panel.childAt(inventory::kIndexed)->name(), "cell" + std::to_string(inventory::kIndexed - 1));
    EXPECT_EQ(panel.childAt(inventory::kIndexed + 1)->name(), "pic");
    EXPECT_EQ(cell(0), "0");
    EXPECT_EQ(cell(1), "500");
    EXPECT_EQ(cell(18), "2");
    EXPECT_EQ(cell(30), "7");
    // The panel opens on the gems.
    EXPECT_EQ(detail("name"), "GEMS");
    EXPECT_EQ(detail("count"), "0");
    EXPECT_EQ(detail("source"), "Arena and Idle");
    EXPECT_EQ(detail("use"), "Buy items from the shop");
    EXPECT_EQ(w.comp<Image>("mainob/inventory/invob/pic").sprite, "icon-diamonds");

    tap("mainob/inventory/invob/cell18");
    EXPECT_EQ(detail("name"), "A-Hero Ticket");
    EXPECT_EQ(detail("count"), "2");
    EXPECT_EQ(detail("source"), "Events");
    EXPECT_EQ(detail("use"), "Summon A-HERO of your choice");
    EXPECT_EQ(w.comp<Image>("mainob/inventory/invob/pic").sprite, "icon-ticketa");
    // Goes through all the cells, because choosing 18 must also clear the mark on the cell chosen
    // before.
    for (int n = 0; n < inventory::kIndexed; ++n)
        EXPECT_EQ(w.shown("mainob/inventory/invob/cell" + std::to_string(n) + "/heroob"), n == 18) << n;

    // The panel is not opened again: the next tap alone must pick up the new language.
    local.into[7] = 3;
    tap("mainob/inventory/invob/cell29");
    EXPECT_EQ(detail("name"), "Uyanış Kitabı");
}

TEST_F(InventoryScreen, OpenButtonsOnlyForAUsableKindThatIsHeld) {
    struct Row {
        int N;
        int* counter;
        int count;
        bool shown;
    };
    // Cell 11 appears with 0 and then with 1, so the count alone decides there. Energy, gems and
    // quartz are held in number and still offer no button, because they cannot be opened.
    const Row rows[] = {
        {3, &inv.benergy, 5, false},   {11, &inv.idlez1, 0, false},     {11, &inv.idlez1, 1, true},
        {2, &inv.bdiamonds, 1, true},  {0, &inv.diamonds, 100, false},  {28, &inv.switchbook, 1, true},
        {27, &inv.ticketu, 3, true},   {19, &inv.quartz, 9, false},
    };
    openpanel();
    for (const Row& row : rows) {
        *row.counter = row.count;
        // The counter was changed behind the panel's back, so the panel is opened again before the
        // cell is tapped.
        inv.open();
        tap("mainob/inventory/invob/cell" + std::to_string(row.N));
        EXPECT_EQ(openshown(), row.shown) << "cell " << row.N << " holding " << row.count;
    }
}

TEST_F(InventoryScreen, AGemsBookPaysThirtyToSeventyGems) {
    // There are 41 possible amounts. If they are equally likely, the chance that 600 draws miss a
    // given one is (40/41)^600, less than one in a million, so both 30 and 70 can be expected to
    // turn up.
    const int books = 600;
    inv.bdiamonds = books;
    // Starting from 1000 shows that the payment is added to the gems and does not replace them.
    inv.diamonds = 1000;
    openpanel();
    tap("mainob/inventory/invob/cell2");
    std::set<int> seen;
    int paid = 0;
    for (int i = 0; i < books; ++i) {
        const int before = inv.diamonds;
        tap("mainob/inventory/invob/openob/open");
        const int amount = inv.diamonds - before;
        ASSERT_GE(amount, 30);
        ASSERT_LE(amount, 70);
        EXPECT_EQ(label("mainob/inventory/invob/reward/amount"), std::to_string(amount));
        seen.insert(amount);
        paid += amount;
    }
    EXPECT_EQ(*seen.begin(), 30);
    EXPECT_EQ(*seen.rbegin(), 70);
    EXPECT_EQ(inv.bdiamonds, 0);
    EXPECT_EQ(inv.diamonds, 1000 + paid);
    EXPECT_EQ(cell(2), "0");
    EXPECT_EQ(cell(0), std::to_string(1000 + paid));
    EXPECT_EQ(detail("count"), "0");
    EXPECT_EQ(w.comp<Image>("mainob/inventory/invob/reward/icon").sprite, "icon-diamonds");
    EXPECT_TRUE(w.comp<Animation>("mainob/inventory/invob/reward").isPlaying());
    EXPECT_EQ(w.comp<AudioSource>("mainob/inventory/aud").plays(), books);
    const std::vector<std::string> writes = userwrites();
    // Two writes for each book, first the book taken and then the gems paid, hence 1200 entries
    // with the books at the even places.
    ASSERT_EQ(writes.size(), 2u * books);
    EXPECT_EQ(writes[0], "bdiamonds");
    EXPECT_EQ(writes[1], "diamonds");
    // The stored values are read after another second, so that the last writes have arrived.
    w.engine.advanceSeconds(1);
    EXPECT_EQ(stored("bdiamonds"), 0);
    EXPECT_EQ(stored("diamonds"), 1000 + paid);

    // None left: nothing happens at all.
    tap("mainob/inventory/invob/openob/open");
    EXPECT_EQ(inv.diamonds, 1000 + paid);
    EXPECT_EQ(w.comp<AudioSource>("mainob/inventory/aud").plays(), books);
}

TEST_F(InventoryScreen, OpeningAllGemsBooksPaysOneDrawPerBook) {
    inv.bdiamonds = 5;
    openpanel();
    tap("mainob/inventory/invob/cell2");
    tap("mainob/inventory/invob/openob/openall");
    // Five books pay between 5 * 30 and 5 * 70 gems. The gems started at 0, so the whole balance
    // is also the amount the reward label must show.
    EXPECT_GE(inv.diamonds, 150);
    EXPECT_LE(inv.diamonds, 350);
    EXPECT_EQ(label("mainob/inventory/invob/reward/amount"), std::to_string(inv.diamonds));
    EXPECT_EQ(inv.bdiamonds, 0);
    // Opening all stores each counter once with its final value, and not once for each book.
    EXPECT_EQ(userwrites(), (std::vector<std::string>{"bdiamonds", "diamonds"}));
    EXPECT_EQ(stored("diamonds"), inv.diamonds);
}

TEST_F(InventoryScreen, TheOpenButtonsActOnTheKindNamedInTheCurrentLanguage) {
    local.into[7] = 3;
    inv.bdiamonds = 1;
    openpanel();
    tap("mainob/inventory/invob/cell2");
    EXPECT_EQ(detail("name"), "Mücevher Kitabı");
    tap("mainob/inventory/invob/openob/open");
    EXPECT_EQ(inv.bdiamonds, 0);
    EXPECT_GE(inv.diamonds, 30);

    // Named in one language, used in another: the names no longer match.
    inv.bdiamonds = 1;
    inv.open();
    tap("mainob/inventory/invob/cell2");
    // The panel still shows the Turkish name while the button now compares with the English one.
    // Without a match nothing is opened and the book is kept.
    local.into[7] = 0;
    tap("mainob/inventory/invob/openob/open");
    EXPECT_EQ(inv.bdiamonds, 1);
}

// Each scroll moves the idle stamp's hour back by its hours and only then runs the
// accrual, which counts from the stamp.
TEST_F(InventoryScreen, AScrollMovesTheStampBackBeforeTheAccrual) {
    struct Row {
        int N;
        int* counter;
        const char* key;
        int hours, step;
    };
    // The last number is the step of the new player chain that this scroll fulfils. The one before
    // is the hours it is worth.
    const Row rows[] = {{11, &inv.idlez1, "idlez1", 4, 10}, {12, &inv.idlez2, "idlez2", 12, 18},
                        {13, &inv.idlez3, "idlez3", 24, 29}};
    std::vector<float> hourseen;
    // Takes the place of the real accrual and records the hour it finds. For the first scroll it
    // must see 9 - 4 = 5; an accrual run before the move would see 9.
    inv.accrual = [&] { hourseen.push_back(idle.hourenergy); };
    openpanel();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        hourseen.clear();
        // Both logs are emptied in each round, since userwrites() would otherwise return the keys
        // of the earlier scrolls too.
        w.sets.clear();
        idle.hourenergy = 9;
        jour.jtime = 500;
        *row.counter = 2;
        chain.currentvalue = static_cast<float>(row.step);
        chain.condition = 0;
        inv.open();
        tap("mainob/inventory/invob/cell" + std::to_string(row.N));
        tap("mainob/inventory/invob/openob/open");
        // The hour may fall below zero: the 24 hour scroll takes 9 to -15, and the accrual must
        // receive that value as it is.
        EXPECT_EQ(hourseen, (std::vector<float>{9.0f - row.hours}));
        // One hour is worth 6 units of journey time, so 4 hours take 500 to 476 and 24 hours take
        // it to 356.
        EXPECT_EQ(jour.jtime, 500 - 6 * row.hours);
        EXPECT_EQ(*row.counter, 1);
        EXPECT_EQ(cell(row.N), "1");
        EXPECT_EQ(detail("count"), "1");
        EXPECT_EQ(chain.condition, 1);
        // The chain's condition is stored before the scroll's own counter.
        EXPECT_EQ(userwrites(), (std::vector<std::string>{"condition", row.key}));
        EXPECT_EQ(stored(row.key), 1);
    }
    EXPECT_EQ(w.comp<AudioSource>("mainob/inventory/aud").plays(), 3);
}

TEST_F(InventoryScreen, AScrollMarksTheChainOnlyAtItsOwnStep) {
    inv.accrual = [] {};   // the accrual's own writes are not the scroll's
    inv.idlez1 = 1;
    // One past the step that this scroll fulfils, so the condition must stay 0 and only the
    // counter is stored.
    chain.currentvalue = 11;
    openpanel();
    tap("mainob/inventory/invob/cell11");
    tap("mainob/inventory/invob/openob/open");
    EXPECT_EQ(chain.condition, 0);
    EXPECT_EQ(userwrites(), (std::vector<std::string>{"idlez1"}));
}

TEST_F(InventoryScreen, OpeningAllScrollsCreditsEachByItsOwnAccrual) {
    std::vector<float> hourseen;
    inv.accrual = [&] { hourseen.push_back(idle.hourenergy); };
    idle.hourenergy = 20;
    jour.jtime = 10;   // no journey runs: the units still go
    inv.idlez2 = 3;
    chain.currentvalue = 18;
    openpanel();
    tap("mainob/inventory/invob/cell12");
    tap("mainob/inventory/invob/openob/openall");
    // The accrual runs after each move of 12 hours, so it sees 20 - 12 = 8, then -4, then -16. One
    // move of 36 hours would have given a single entry.
    EXPECT_EQ(hourseen, (std::vector<float>{8, -4, -16}));
    // Each scroll takes 6 * 12 = 72 units, and the time is not held at zero: 10 - 216 = -206.
    EXPECT_EQ(jour.jtime, 10 - 3 * 72);
    EXPECT_EQ(inv.idlez2, 0);
    EXPECT_EQ(cell(12), "0");
    // Three scrolls, but the condition and the counter are stored once each, and the sound below
    // is also played once.
    EXPECT_EQ(userwrites(), (std::vector<std::string>{"condition", "idlez2"}));
    EXPECT_EQ(w.comp<AudioSource>("mainob/inventory/aud").plays(), 1);

    // With none left nothing runs.
    tap("mainob/inventory/invob/openob/openall");
    EXPECT_EQ(hourseen.size(), 3u);
}

TEST_F(InventoryScreen, ATicketOpensTheCatalogueAtItsGradeWithoutSpendingIt) {
    struct Row {
        int N;
        int* counter;
        int first;
    };
    // The last number is the first kind of the ticket's grade, where the catalogue must open.
    const Row rows[] = {{18, &inv.ticketa, 15}, {20, &inv.tickets, 20}, {22, &inv.ticketss, 25},
                        {23, &inv.ticketsss, 30}, {27, &inv.ticketu, 35}};
    // The fullest roster that still allows a summon: one more hero and the same taps would be
    // refused.
    fillroster(49);
    openpanel();
    for (const Row& row : rows) {
        *row.counter = 1;
        inv.open();
        tap("mainob/inventory/invob/cell" + std::to_string(row.N));
        tap("mainob/inventory/invob/openob/open");
        EXPECT_EQ(disc.multiplier, row.first);
        EXPECT_EQ(disc.savedindex, row.first);
        EXPECT_EQ(label("mainob/skillsdisc/shows/name"), disc.bm->herotemplates[static_cast<size_t>(row.first)]->heroname);
        EXPECT_TRUE(w.shown("mainob/skillsdisc/shows"));
        EXPECT_FALSE(w.shown("mainob/inventory/invob"));
        // Opening only leads to the catalogue. The ticket is taken by the confirm there, so
        // leaving by the exit costs nothing.
        EXPECT_EQ(*row.counter, 1);
        tap("mainob/skillsdisc/shows/exit");
        EXPECT_TRUE(w.shown("mainob/inventory/invob"));
    }
    EXPECT_EQ(w.comp<AudioSource>("mainob/inventory/aud2").plays(), 5);
    EXPECT_TRUE(userwrites().empty());
}

TEST_F(InventoryScreen, AFullRosterOrNoTicketRefusesWithHeroInventoryIsFull) {
    openpanel();
    // No ticket; the button is not offered then, but the refusal stands behind it.
    inv.choose(18);
    // Called directly, since without a ticket there is no button to tap. The message is the same
    // one a full roster gives.
    inv.openbook();
    EXPECT_EQ(errortext(), "Hero inventory is full");
    EXPECT_TRUE(w.comp<Animation>("mainob/mainhero/error").isPlaying());
    EXPECT_TRUE(w.shown("mainob/mainhero/error"));
    EXPECT_FALSE(w.shown("mainob/skillsdisc/shows"));

    fillroster(50);
    inv.ticketa = 1;
    inv.switchbook = 1;
    // The magic book needs no free slot for its switch, yet a full roster refuses it here just
    // like a ticket.
    for (int N : {18, 28}) {
        // Emptied first, so the text from the refusal before cannot satisfy the check in this
        // round.
        w.comp<Label>("mainob/mainhero/error/text").setText("");
        inv.open();
        tap("mainob/inventory/invob/cell" + std::to_string(N));
        tap("mainob/inventory/invob/openob/open");
        EXPECT_EQ(errortext(), "Hero inventory is full") << N;
        EXPECT_FALSE(w.shown("mainob/skillsdisc/shows"));
        EXPECT_TRUE(w.shown("mainob/inventory/invob"));
    }
    EXPECT_EQ(inv.ticketa, 1);
    EXPECT_EQ(inv.switchbook, 1);
    // This sound goes with a successful opening, so refusals must leave it at 0.
    EXPECT_EQ(w.comp<AudioSource>("mainob/inventory/aud2").plays(), 0);
}

TEST_F(InventoryScreen, TheMagicBookOpensTheHeroPickWithoutSpendingTheBook) {
    fillroster(3);
    inv.switchbook = 2;
    openpanel();
    tap("mainob/inventory/invob/cell28");
    tap("mainob/inventory/invob/openob/open");
    EXPECT_EQ(w.comp<AudioSource>("mainob/inventory/aud2").plays(), 1);
    // Opening the pick leaves both books in place; one is spent only when the switch is made in
    // the catalogue.
    EXPECT_EQ(inv.switchbook, 2);
    EXPECT_TRUE(w.shown("mainob/inventory/invob"));
}

TEST_F(InventoryScreen, APickedHeroOpensTheCatalogueAtItsGradeForASwitch) {
    struct Row {
        int kind, first;
    };
    // Below 40 the first kind is the next lower multiple of five, such as 35 for 37. From 40 on
    // all kinds share one range, so 52 gives 40 and not 50.
    const Row rows[] = {{37, 35}, {52, 40}, {40, 40}, {12, 10}, {0, 0}, {29, 25}};
    openpanel();
    for (const Row& row : rows) {
        heroinv::slotrecord rec{};
        rec[0] = 30;
        rec[1] = row.kind;
        rec[17] = -1;
        r.addherofull(rec, 4);
        // Stands for the tap on a hero in the pick. Slot 4 is overwritten in each round, so the
        // grade must be worked out from the kind now in the slot.
        inv.switchhero(4);
        EXPECT_EQ(disc.chooseonone, 4);
        EXPECT_EQ(disc.multiplier, row.first) << row.kind;
        EXPECT_EQ(disc.savedindex, row.first) << row.kind;
        // The catalogue serves both uses, and the button shown decides which: switch changes the
        // picked slot, while confirm spends a ticket on a new hero.
        EXPECT_TRUE(own("mainob/skillsdisc/shows/switch"));
        EXPECT_FALSE(own("mainob/skillsdisc/shows/confirm"));
        EXPECT_TRUE(w.shown("mainob/skillsdisc/shows"));
        EXPECT_FALSE(w.shown("mainob/inventory/invob"));
        tap("mainob/skillsdisc/shows/exit");
        // Leaving puts the summon confirm back for the next ticket.
        EXPECT_FALSE(own("mainob/skillsdisc/shows/switch"));
        EXPECT_TRUE(own("mainob/skillsdisc/shows/confirm"));
    }
}

TEST_F(InventoryScreen, APickOfAnEmptySlotOpensNothing) {
    // A marker: it must still be 7 at the end, which shows that a refused pick leaves the earlier
    // choice alone.
    disc.chooseonone = 7;
    openpanel();
    // The roster is empty, so slot 3 has no hero. The next two calls lie just outside the valid
    // slots 0 to 49 and must be turned away as well.
    inv.switchhero(3);
    inv.switchhero(-1);
    inv.switchhero(50);
    EXPECT_EQ(disc.chooseonone, 7);
    EXPECT_FALSE(w.shown("mainob/skillsdisc/shows"));
}

TEST_F(InventoryScreen, ACellWithoutAChatIgnoresChatTaps) {
    smallhero& c = w.comp<smallhero>("mainob/inventory/invob/cell5");
    // The cell carries its own number, so cell 5 must report 5.
    EXPECT_EQ(c.index, 5);
    c.gocjhat();
    EXPECT_TRUE(userwrites().empty());
}

}  // namespace
}  // namespace gm
