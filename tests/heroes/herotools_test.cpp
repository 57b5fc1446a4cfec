// Hero reset and hero break on the hub.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "gear/inventory.h"
#include "gear/items.h"
#include "gear/runes.h"
#include "gear/voidz.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "heroes/mainhero.h"
#include "heroes/transskills.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::HubWorld;

// Ends in a slash so that child paths can be appended as they are.
const std::string M = "mainob/mainhero/";

// A hero for HeroTools::put. Left at its defaults it is unraised: items at level 1, form, runes
// and skills at 0, and -1 for no artifact, so {12, 1} is a plain hero that refunds nothing. The
// tests fill it by position, so a field inserted in the middle would shift the values after it.
struct herospec {
    int kind, lvl, form = 0;
    std::array<int, 4> eq{1, 1, 1, 1};
    int rune1 = 0, rune2 = 0;
    std::array<int, 7> tskills{};
    int voidf = -1;
};

// Loads a hub past the tutorial for the reset and break tests. They fill slots with put(), take a
// wallet() snapshot and the current size of w.sets as a mark, run the operation, and then compare
// gained() and the paths written since the mark. GoogleTest builds a new fixture object for each
// test, so neither the hub nor its roster carries over.
class HeroTools : public ::testing::Test {
protected:
    void SetUp() override {
        w.pasttutorial();
        // A failed ASSERT in SetUp() keeps the test body from running, so the tests can rely on a
        // loaded hub.
        ASSERT_TRUE(w.load());
        w.engine.advanceFrames(1);
    }

    heroinv& roster() { return w.comp<heroinv>("mainob/heroinv"); }
    inventory& inv() { return w.comp<inventory>("mainob/inventory"); }
    mainhero& main() { return w.comp<mainhero>("mainob/mainhero"); }
    lineup& lu() { return w.comp<lineup>("mainob/lineup"); }
    voidz& stock() { return w.comp<voidz>("mainob/voidz"); }
    std::string label(const std::string& path) { return w.comp<Label>(path).text(); }
    // std::stoi throws on a text that does not begin with a number, so a label left unfilled fails
    // the test instead of counting as 0.
    int amount(const std::string& path) { return std::stoi(label(path)); }
    // A hidden dialog reads as an empty string, whatever text it still holds.
    std::string error() { return w.shown(M + "error") ? label(M + "error/text") : std::string(); }
    // The default argument is evaluated where tap() is called, so w.tap receives the line of the
    // test and not this one.
    void tap(const std::string& path, std::source_location at = std::source_location::current()) { w.tap(path, at); }
    std::string cell(int s) { return "mainob/heroinv/heroparent/cell" + std::to_string(s) + "/"; }

    void put(int s, const herospec& h) {
        // The record has its own order: level before kind, items at 3 to 6, the first rune at 8
        // and the second at 16, with the seven skills between them. Index 7 keeps the 0 from the
        // value initialisation.
        heroinv::slotrecord r{};
        r[0] = h.lvl;
        r[1] = h.kind;
        r[2] = h.form;
        for (int i = 0; i < 4; ++i) r[3 + i] = h.eq[i];
        r[8] = h.rune1;
        for (int i = 0; i < 7; ++i) r[9 + i] = h.tskills[i];
        r[16] = h.rune2;
        r[17] = h.voidf;
        roster().addherofull(r, s);
        // The stored slot, so that removals have something to remove.
        w.put(w.player("hero/" + std::to_string(s) + "/heroesindex"), h.kind);
    }
    // Paths set since `mark` below `prefix`, with the prefix cut off.
    std::vector<std::string> writes(size_t mark, const std::string& prefix) { return w.writesBelow(mark, prefix); }
    // Wallet counters are stored below the user, hero slots and lineup keys below the player, so
    // the two are checked apart. The order of the writes is kept, and tests compare it.
    std::vector<std::string> userwrites(size_t mark) { return writes(mark, w.user() + "/"); }
    // A copy of the amounts in memory, taken before and after an operation and compared with
    // gained().
    std::map<std::string, int> wallet() {
        inventory& i = inv();
        return {{"gold", i.gold},         {"upstar", i.upstar},   {"upform", i.upform},
                {"magma", i.magma},       {"awakenbooks", i.awakenbooks}, {"ores", i.ores},
                {"bookhp", i.bookhp},     {"bookattk", i.bookattk}, {"bookdef", i.bookdef},
                {"bookspd", i.bookspd},   {"lava", i.lava},       {"darkingot", i.darkingot},
                {"diamonds", i.diamonds}};
    }
    // Holds just the counters that changed, with a negative number for a price paid. Both maps
    // need the same keys, as at() throws on one that is absent from before.
    static std::map<std::string, int> gained(const std::map<std::string, int>& before,
                                             const std::map<std::string, int>& after) {
        std::map<std::string, int> out;
        for (auto& [k, v] : after)
            if (v != before.at(k)) out[k] = v - before.at(k);
        return out;
    }

    HubWorld w;
};

// A well raised hero: every piece of the refund is above 0.
const herospec raised{27, 151, 5, {41, 2, 80, 3}, 51, 2, {1, 1, 0, 1, 0, 0, 1}};

TEST_F(HeroTools, ResetPaysWhatThePreviewShowsAndReturnsTheHeroToLevelOne) {
    // By the level costs, the items at 41, 2, 80 and 3 give 250, 5, 730 and 10 books, the runes at
    // 51 and 2 give 510 + 10 ores, and skills 1, 2, 4 and 7 give 1000 + 2000 + 4000 + 10000 magma.
    put(3, raised);
    // This entry has to survive: a reset keeps the hero, while a break clears the entries of the
    // heroes it removes.
    lu().lineupindex[6] = 3;
    main().heroindex = 3;
    // Exactly the price, so a balance that the reset brings down to 0 must be accepted.
    inv().diamonds = 500;
    // A starting amount above 0 shows that the refund is added to the wallet and does not replace
    // it.
    inv().gold = 7;
    w.find(M + "heroob")->setActive(true);
    // Both previews wait for their dialogs; the reset's is made as it opens, with the amounts.
    for (const char* preview : {"reset/showreset", "breakob/showbreak"})
        EXPECT_TRUE(w.find(M + preview)->childrenWaiting()) << preview;
    tap(M + "heroob/openreset");
    EXPECT_FALSE(w.find(M + "reset/showreset")->childrenWaiting());
    EXPECT_EQ(w.find(M + "reset/showreset")->childCount(), 10u);
    // The order of the preview labels, which differs from the order in which the counters are
    // stored below.
    const char* order[] = {"gold", "upstar", "upform", "ores", "bookhp", "bookattk", "bookdef", "bookspd", "magma",
                           "awakenbooks"};
    std::map<std::string, int> preview;
    for (int i = 0; i < 10; ++i) preview[order[i]] = amount(M + "reset/showreset/" + std::to_string(i));
    for (auto& [k, v] : preview) EXPECT_GT(v, 0) << k;
    EXPECT_EQ(preview["gold"], mainhero::getrefund(roster(), 3).gold);

    const auto before = wallet();
    const size_t mark = w.sets.size();
    tap(M + "reset/confirm");
    auto paid = gained(before, wallet());
    EXPECT_EQ(paid["diamonds"], -500);
    // The price is not part of the preview, so it is taken out before the two maps are compared.
    paid.erase("diamonds");
    EXPECT_EQ(paid, preview);
    EXPECT_EQ(userwrites(mark), (std::vector<std::string>{"gold", "upform", "upstar", "magma", "bookhp", "bookattk",
                                                          "bookdef", "bookspd", "ores", "awakenbooks", "diamonds"}));
    EXPECT_EQ(w.get(w.user("diamonds")).text(), "0");
    EXPECT_EQ(main().showres[0]->text(), std::to_string(inv().gold));
    EXPECT_EQ(main().showres[4]->text(), std::to_string(inv().awakenbooks));
    // The kind is absent because the hero stays, and voidf because this one wears no artifact. The
    // level is stored last.
    EXPECT_EQ(writes(mark, w.player("hero/3/")),
              (std::vector<std::string>{"eq1", "eq2", "eq3", "eq4", "herorunes1", "herorunes2", "heroesform", "tskill1",
                                        "tskill2", "tskill3", "tskill4", "tskill5", "tskill6", "tskill7",
                                        "heroeslvl"}));
    EXPECT_EQ(w.get(w.player("hero/3/eq1")).text(), "1");
    EXPECT_EQ(w.get(w.player("hero/3/heroeslvl")).text(), "1");

    heroinv& r = roster();
    EXPECT_EQ(r.heroesindex[3], 27);
    EXPECT_EQ(r.heroeslvl[3], 1);
    EXPECT_EQ(r.heroesform[3], 0);
    EXPECT_EQ((std::vector<int>{r.eq1[3], r.eq2[3], r.eq3[3], r.eq4[3]}), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(r.herorunes1[3] + r.herorunes2[3] + r.tskill1[3] + r.tskill2[3] + r.tskill4[3] + r.tskill7[3], 0);
    EXPECT_EQ(lu().lineupindex[6], 3);
    EXPECT_EQ(w.comp<AudioSource>(M + "resetaud").plays(), 1);
    EXPECT_EQ(label(cell(3) + "showlvl"), "Lv. 1");
    EXPECT_FALSE(w.shown(M + "reset"));
}

TEST_F(HeroTools, ResetRefusalsAndAPlainHero) {
    put(0, {12, 1});
    main().heroindex = 0;

    // Short of diamonds: the message, and nothing changes.
    inv().diamonds = 499;
    size_t mark = w.sets.size();
    main().resethero();
    EXPECT_EQ(error(), "Not enough diamonds");
    EXPECT_EQ(inv().diamonds, 499);
    EXPECT_TRUE(writes(mark, "serverXs/").empty());
    // Hidden by hand, so that error() further down can report only a message shown after this
    // point.
    w.find(M + "error")->setActive(false);

    // An empty selected slot: nothing at all, the preview keeps its texts.
    inv().diamonds = 900;
    main().heroindex = 1;
    // A text that calcreset() would overwrite with a number if it went on with an empty slot.
    w.comp<Label>(M + "reset/showreset/0").setText("old");
    main().calcreset();
    main().resethero();
    EXPECT_EQ(label(M + "reset/showreset/0"), "old");
    EXPECT_EQ(error(), "");
    EXPECT_EQ(inv().diamonds, 900);
    EXPECT_TRUE(writes(mark, "serverXs/").empty());

    // Nothing raised: the reset still costs 500, pays nothing and writes every slot key.
    main().heroindex = 0;
    main().calcreset();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(label(M + "reset/showreset/" + std::to_string(i)), "0");
    const auto before = wallet();
    main().resethero();
    EXPECT_EQ(gained(before, wallet()), (std::map<std::string, int>{{"diamonds", -500}}));
    // The mark still dates from before the two refusals, so this single key covers them as well.
    EXPECT_EQ(userwrites(mark), (std::vector<std::string>{"diamonds"}));
    // The same fifteen keys as for a raised hero: slot fields are written even where the value
    // does not change.
    EXPECT_EQ(writes(mark, w.player("hero/0/")).size(), 15u);
}

TEST_F(HeroTools, BreakPaysWhatThePreviewShowsAndEmptiesTheSlots) {
    put(2, raised);
    put(5, {39, 1});
    put(7, {10, 30});   // not marked
    put(9, {47, 100, 2, {40, 40, 1, 1}, 120, 0, {1, 0, 0, 0, 0, 0, 0}});
    // Hero 5 stands in both lineups, 2 only in the first and 9 only in the defence. Hero 7 is not
    // marked, so its place at index 2 has to stay.
    lu().lineupindex = {-1, -1, 7, -1, 5, -1, -1, -1, 2};
    lu().lineupdefense = {-1, -1, 5, -1, -1, 9, -1, -1, -1};
    // put() fills the roster data; setui() brings the cells up to date before they are tapped.
    roster().setui();
    tap(M + "openbreak");
    for (int s : {2, 5, 9}) tap(cell(s) + "breakhnadler");
    const char* order[] = {"gold", "upstar", "upform", "awakenbooks", "ores", "bookhp",
                           "bookattk", "bookdef", "bookspd", "magma", "lava", "darkingot"};
    std::map<std::string, int> preview;
    for (int i = 0; i < 12; ++i) preview[order[i]] = amount(M + "breakob/showbreak/" + std::to_string(i));
    EXPECT_EQ(preview["lava"], 11125 + 450000);
    // Of the marked kinds 27, 39 and 47, the ingots come from 47, which lies in the range 40 to
    // 49.
    EXPECT_EQ(preview["darkingot"], 38);

    const auto before = wallet();
    const size_t mark = w.sets.size();
    tap(M + "breakob/confirm");
    // A break depends on the database accepting the removals, so its outcome is read some frames
    // after the press. The reset's payment is read at once.
    w.engine.advanceFrames(3);
    // gained() leaves out unchanged counters, so this equality also requires all twelve preview
    // amounts to differ from 0.
    EXPECT_EQ(gained(before, wallet()), preview);
    // Each counter once, in the paying order; the lineup keys of the broken heroes only.
    EXPECT_EQ(userwrites(mark), (std::vector<std::string>{"gold", "upform", "upstar", "magma", "bookhp", "bookattk",
                                                          "bookdef", "bookspd", "ores", "lava", "awakenbooks",
                                                          "darkingot"}));
    std::vector<std::string> lineupkeys;
    for (const auto& k : writes(mark, w.player("forshow/")))
        if (k.rfind("lineup", 0) == 0) lineupkeys.push_back(k);
    // Keys follow the broken slots in rising order, and for one hero the lineup comes before the
    // defence: 2 clears lineupindex8, 5 clears lineupindex4 and lineupdefense2, and 9 clears
    // lineupdefense5.
    EXPECT_EQ(lineupkeys, (std::vector<std::string>{"lineupindex8", "lineupindex4", "lineupdefense2", "lineupdefense5"}));
    EXPECT_EQ(lu().lineupindex, (std::vector<int>{-1, -1, 7, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(lu().lineupdefense, std::vector<int>(9, -1));
    // A write to a single field, such as hero/2/eq1, after the removal would bring the slot back
    // into the database.
    EXPECT_EQ(writes(mark, w.player("hero/")), (std::vector<std::string>{"2", "5", "9"}));   // removals only

    heroinv& r = roster();
    for (int s : {2, 5, 9}) {
        SCOPED_TRACE(s);
        EXPECT_FALSE(w.get(w.player("hero/" + std::to_string(s))).exists());
        EXPECT_EQ(r.heroesindex[s], -1);
        EXPECT_EQ(r.voidf[s], -1);
        EXPECT_EQ(r.heroeslvl[s] + r.heroesform[s] + r.eq1[s] + r.eq2[s] + r.herorunes1[s] + r.tskill1[s] +
                      r.tskill7[s],
                  0);
        EXPECT_FALSE(w.shown(cell(s)));
        // Asks for the mark's own flag, because a mark left on below a hidden cell would show
        // again once the slot is filled.
        EXPECT_FALSE(w.find(cell(s) + "breakoob")->activeSelf());
    }
    EXPECT_EQ(r.getcount(), 1);
    EXPECT_TRUE(w.get(w.player("hero/7")).exists());
    EXPECT_EQ(w.comp<AudioSource>(M + "breakaud").plays(), 1);
    EXPECT_EQ(label("mainob/mainhero/showcount"), "1/50");
    EXPECT_EQ(label(M + "breakob/showbreak/10"), "0");   // the marks went with the break

    // A second press finds nothing marked and pays nothing.
    const auto after = wallet();
    const size_t mark2 = w.sets.size();
    tap(M + "breakob/confirm");
    w.engine.advanceFrames(3);
    EXPECT_EQ(wallet(), after);
    EXPECT_TRUE(writes(mark2, "serverXs/").empty());
}

// The removals and the payment are one update: one refused removal keeps every marked
// hero, stored and in the roster, and pays nothing.
TEST_F(HeroTools, RefusedBreakKeepsEveryHeroAndPaysNothing) {
    put(1, {3, 1});
    put(4, {8, 1});
    lu().lineupindex[0] = 4;
    roster().setui();
    // Just one of the two removals is refused, which is enough to tell a joint update from two
    // separate ones.
    w.db->injectFault(w.player("hero/4"), {DbFault::Kind::Fail});
    tap(M + "openbreak");
    tap(cell(1) + "breakhnadler");
    tap(cell(4) + "breakhnadler");
    // Label 10 is the lava: the two plain heroes are worth 3 together.
    EXPECT_EQ(label(M + "breakob/showbreak/10"), "3");
    tap(M + "breakob/confirm");
    w.engine.advanceFrames(3);
    EXPECT_EQ(inv().lava, 0);
    // The stored key is checked besides the amount in memory; it must not exist, since nothing has
    // been paid yet.
    EXPECT_FALSE(w.get(w.user("lava")).exists());
    EXPECT_EQ(roster().heroesindex[1], 3);
    EXPECT_EQ(roster().heroesindex[4], 8);
    EXPECT_EQ(lu().lineupindex[0], 4);
    EXPECT_TRUE(w.get(w.player("hero/1")).exists());
    EXPECT_TRUE(w.get(w.player("hero/4")).exists());
    EXPECT_TRUE(w.shown(cell(1)));
    EXPECT_TRUE(w.shown(cell(4)));

    // Tried again once the database takes it, the same break goes through whole.
    tap(cell(1) + "breakhnadler");
    tap(cell(4) + "breakhnadler");
    tap(M + "breakob/confirm");
    w.engine.advanceFrames(3);
    EXPECT_EQ(inv().lava, 3);
    // 3 and not 6: the refused attempt left no payment behind to be added to this one.
    EXPECT_EQ(w.get(w.user("lava")).toInt(), 3);
    EXPECT_EQ(roster().heroesindex[1], -1);
    EXPECT_EQ(roster().heroesindex[4], -1);
    EXPECT_EQ(lu().lineupindex[0], -1);
    EXPECT_FALSE(w.get(w.player("hero/1")).exists());
    EXPECT_FALSE(w.get(w.player("hero/4")).exists());
}

TEST_F(HeroTools, AMarkOnAnEmptySlotCountsForNothing) {
    put(0, {2, 1});
    roster().setui();
    tap(M + "openbreak");
    // A mark alone must not count. The preview and the break both have to look at the roster as
    // well, or this slot would be paid for.
    w.find(cell(20) + "breakoob")->setActive(true);   // left over on a slot that is empty
    main().calcs();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(label(M + "breakob/showbreak/" + std::to_string(i)), "0") << i;
    const size_t mark = w.sets.size();
    main().breakheroes();
    w.engine.advanceFrames(3);
    EXPECT_EQ(inv().lava, 0);
    EXPECT_TRUE(writes(mark, "serverXs/").empty());
    // The sound plays even though no hero was broken.
    EXPECT_EQ(w.comp<AudioSource>(M + "breakaud").plays(), 1);
    EXPECT_EQ(roster().heroesindex[0], 2);
}

TEST_F(HeroTools, BreakingTheWholeRosterEmptiesIt) {
    // The remainder keeps the kinds within 0 to 54 whatever the number of slots.
    for (int s = 0; s < heroinv::slots; ++s) put(s, {s % 55, 1});
    roster().setui();
    main().openbreak();
    for (int s = 0; s < heroinv::slots; ++s) tap(cell(s) + "breakhnadler");
    main().calcs();
    // Read before the break, which clears the marks and with them the preview.
    const int lava = amount(M + "breakob/showbreak/10"), ingots = amount(M + "breakob/showbreak/11");
    main().breakheroes();
    w.engine.advanceFrames(3);
    EXPECT_EQ(roster().getcount(), 0);
    EXPECT_EQ(inv().lava, lava);
    EXPECT_EQ(inv().darkingot, ingots);
    EXPECT_EQ(ingots, 10 * 38);   // kinds 40..49
    // Once the last slot is removed, the parent path has no children and no longer exists either.
    EXPECT_FALSE(w.get(w.player("hero")).exists());
}

// With every hero broken, the gear panels are gone and the gear operations find no hero in
// the slot they last showed: nothing is paid, and no stored slot comes into being.
TEST_F(HeroTools, NoHeroLeftLeavesNoGearToRaise) {
    put(0, {15, 200});
    put(1, {16, 200});
    roster().setui();
    tap("mainob/openheroes");
    main().choosehero(0);
    items& it = w.comp<items>("mainob/items");
    runes& ru = w.comp<runes>("mainob/runes");
    transskills& ts = w.comp<transskills>("mainob/transskills");
    // Makes the items and the runes remember slot 0, which is empty by the time their operations
    // run below.
    it.showequipment(0);
    ru.showequipment(0);
    main().openbreak();
    tap(cell(0) + "breakhnadler");
    tap(cell(1) + "breakhnadler");
    main().calcs();
    main().breakheroes();
    w.engine.advanceFrames(3);
    // The rest of the test makes sense only with an empty roster and no stored slots, so it stops
    // here otherwise.
    ASSERT_EQ(roster().getcount(), 0);
    ASSERT_FALSE(w.get(w.player("hero")).exists());
    for (const char* p : {"mainob/items", "mainob/runes", "mainob/voidz/slot", "mainob/transskills/parent"})
        EXPECT_FALSE(w.shown(p)) << p;
    // Closing and opening once more must not bring back a panel for the hero that was shown last.
    tap("mainob/mainhero/heroob/close");
    tap("mainob/openheroes");
    for (const char* p : {"mainob/items", "mainob/runes", "mainob/voidz/slot", "mainob/transskills/parent"})
        EXPECT_FALSE(w.shown(p)) << p;

    // Plenty of each material, so that a refusal below comes from the absent hero and not from an
    // empty wallet.
    inv().bookhp = inv().ores = inv().magma = inv().upform = 100000;
    const auto before = wallet();
    const size_t mark = w.sets.size();
    it.upgradeitem();
    it.openlvlup();
    // Leaves time between opening and closing for an upgrade that runs by the clock to do its
    // work.
    w.engine.advanceSeconds(1);
    it.closelvlup();
    it.evolveitem();
    ru.unlock();
    ru.upgradeitem();
    ru.openlvlup();
    w.engine.advanceSeconds(1);
    ru.closelvlup();
    ts.openskill(0);
    ts.unlock();
    ts.saver();
    EXPECT_EQ(gained(before, wallet()), (std::map<std::string, int>{}));
    // Any write below hero/ would create a stored slot without a hero in it.
    EXPECT_TRUE(writes(mark, w.player("hero/")).empty());
    EXPECT_TRUE(userwrites(mark).empty());
    EXPECT_FALSE(w.get(w.player("hero")).exists());

    // The next load finds an empty roster.
    HubWorld again(w.db);
    // A second hub on the same database knows just what was stored, so this checks the saved state
    // and not the memory of the first hub.
    ASSERT_TRUE(again.load());
    again.engine.advanceFrames(2);
    EXPECT_EQ(again.comp<heroinv>("mainob/heroinv").getcount(), 0);
    EXPECT_EQ(again.comp<Label>("mainob/mainhero/showcount").text(), "0/50");
}

// The artifact operations belong to the artifact screen; these run once it is built.
class HeroToolsArtifacts : public HeroTools {
protected:
    void SetUp() override {
        HeroTools::SetUp();
        // Tries addvoid() once with artifact 0. If the count does not move, GTEST_SKIP() leaves
        // SetUp() and the test body does not run.
        const int had = stock().voidzowned[0];
        stock().addvoid(0);
        if (stock().voidzowned[0] == had) GTEST_SKIP() << "voidz::addvoid is not built yet";
        // Takes the trial artifact out of the count again, so the tests start from the amount that
        // was loaded.
        stock().voidzowned[0] = had;
    }
};

TEST_F(HeroToolsArtifacts, BrokenHerosArtifactReturnsToTheStock) {
    put(6, {14, 1, 0, {1, 1, 1, 1}, 0, 0, {}, 12});
    roster().setui();
    // Read after put(), so the artifact the hero wears is not yet counted and its return shows as
    // exactly one more.
    const int had = stock().voidzowned[12];
    main().openbreak();
    tap(cell(6) + "breakhnadler");
    const size_t mark = w.sets.size();
    main().breakheroes();
    w.engine.advanceFrames(3);
    EXPECT_EQ(stock().voidzowned[12], had + 1);
    EXPECT_EQ(roster().voidf[6], -1);
    const auto keys = userwrites(mark);
    // Looked up among the keys rather than compared in order, because the break stores its payment
    // in the same span.
    EXPECT_NE(std::find(keys.begin(), keys.end(), "void/voidzowned12"), keys.end());
    // The artifact comes off without a write to the slot's voidf, which would create the removed
    // slot anew.
    EXPECT_TRUE(writes(mark, w.player("hero/6/")).empty());
}

TEST_F(HeroToolsArtifacts, ResetTakesTheArtifactOff) {
    put(2, {20, 40, 0, {1, 1, 1, 1}, 0, 0, {}, 5});
    main().heroindex = 2;
    inv().diamonds = 500;
    const int had = stock().voidzowned[5];
    main().resethero();
    w.engine.advanceFrames(2);
    EXPECT_EQ(stock().voidzowned[5], had + 1);
    EXPECT_EQ(roster().voidf[2], -1);
    // Here the slot lives on, so unlike after a break the -1 has to be stored, or the next load
    // would put the artifact back on the hero.
    EXPECT_EQ(w.get(w.player("hero/2/voidf")).text(), "-1");
}

}  // namespace
}  // namespace gm
