// The summon, summon-rate, hero, line-up and inventory panels follow the language: each
// is relabelled when it next shows after a switch, and a switch back to English shows
// what an English start shows. The terminal names the inventory cells once.
#include <gtest/gtest.h>

#include <string>

#include "../progression/trackerworld.h"
#include "app/console_captions.h"
#include "app/console_screen.h"
#include "core/records.h"
#include "texts/translation.h"

namespace gm {
namespace {

using test::TrackerWorld;

// One case of the parameterised test. The paths are std::string because most are joined from a
// prefix constant and a remainder, while `name` stays a plain literal that becomes part of the
// test's name.
struct Shown {
    const char* name;
    std::string path;
    std::string opener;   // the control that shows the label's panel; empty: shown on the hub
    // Compared whole, `<br>` tags included. An empty `turkish` is a real expectation: the dark
    // ingot's label must then read "".
    std::string english, turkish;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// Shown; a parameter is then printed as its short name.
void PrintTo(const Shown& c, std::ostream* os) { *os << c.name; }

// Lets the delayed start pass, then runs two frames, so that labels are read from a hub that has
// finished starting.
void settle(TrackerWorld& w) {
    w.engine.advanceSeconds(1.1);
    w.engine.advanceFrames(2);
}

// The frame after the tap is what relabels the panel, so call this after changelang and before
// reading the label. With an empty opener only the frame runs, which is enough for a label already
// on the hub.
void open(TrackerWorld& w, const Shown& c) {
    if (!c.opener.empty()) w.tap(c.opener);
    w.engine.advanceFrames(1);
}

// The plain TESTs below share this suite name but derive from testing::Test, not from this
// fixture, so GetParam is not available in them.
class HeroPanelLabels : public ::testing::TestWithParam<Shown> {};

TEST_P(HeroPanelLabels, FollowASwitchToTurkishAndBack) {
    const Shown& c = GetParam();
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(Json::object()));
    settle(w);
    // Read before anything is tapped: a label gives its text even while its panel is closed.
    EXPECT_EQ(w.label(c.path), c.english) << "an English start";
    translation& t = w.comp<translation>("texts");
    // Language 3 is Turkish and 0 is English.
    t.changelang(3);
    open(w, c);
    EXPECT_EQ(w.label(c.path), c.turkish);
    t.changelang(0);
    open(w, c);
    EXPECT_EQ(w.label(c.path), c.english) << "back in English";
}

// The prefixes end in a slash, so a case adds only the rest: kBag + "title" gives
// "mainob/inventory/invob/title".
const std::string kSummon = "mainob/summon/screen/";
const std::string kHero = "mainob/mainhero/";
const std::string kBag = "mainob/inventory/invob/";

// The last argument names each case from its `name`, as in
// Panels/HeroPanelLabels.FollowASwitchToTurkishAndBack/bag_title. Names must therefore be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Panels, HeroPanelLabels,
    ::testing::Values(
        Shown{"summon_button_joins_the_title", kSummon + "raresummonx10/text", "mainob/summon/enter", "SUMMON x10",
              "ÇAĞIR x10"},
        Shown{"summon_book_guarantee", kSummon + "sunguarantee", "mainob/summon/enter", "100%<br> S-Hero",
              "%100<br> S-Kahraman"},
        Shown{"summon_gallery_button", kSummon + "help/text", "mainob/summon/enter", "Gallary/Rates",
              "Galeri/Ücretler"},
        Shown{"rates_of_the_common_book", kSummon + "sumhelp/rates/common", "mainob/summon/enter",
              "Common book:             80% D-Hero, 20% C-Hero<br>Summoning x10 guarantees at least 1 C-Hero.",
              "Ortak kitap: %80 D-Kahraman, %20 C-Kahraman<br>10 Çağırma, en az 1 C-Kahraman garanti eder."},
        Shown{"rates_copy_of_the_title", kSummon + "sumhelp/extra/rates", "mainob/summon/enter", "RATES", "ORANLAR"},
        Shown{"auto_break_heading", kSummon + "autobreak", "mainob/summon/enter", "AUTO BREAK", "OTOMATİK KESME"},
        Shown{"hero_stat_caption", kHero + "heroob/dfs/showstats/title6", "mainob/openheroes", "Speed", "Hız"},
        Shown{"hub_break_control", kHero + "openbreak", "", "Break", "Kes"},
        Shown{"break_confirm_copies_break", kHero + "breakob/confirm/text", "", "Break", "Kes"},
        Shown{"reset_confirm", kHero + "reset/confirm/text", "mainob/openheroes", "Reset x500", "x500'ü sıfırla"},
        Shown{"rune_price_copies_item_price", "mainob/runes/details/price", "mainob/openheroes", "Price:", "Fiyat:"},
        Shown{"transcend_unlock", "mainob/transskills/ups/upgs/unlock/text", "mainob/openheroes", "Unlock",
              "Kilidi aç"},
        Shown{"lineup_sync_switch", "mainob/lineup/panel/syncob/switch/text", "", "Sync", "Senkronizasyon"},
        Shown{"lineup_back", "mainob/lineup/panel/back/text", "mainob/lineup/openlineup", "Back", "Geri"},
        Shown{"bag_title", kBag + "title", "mainob/inventory/button", "Inventory", "Envanter"},
        Shown{"bag_gems_numbered_text", kBag + "cell0/name", "mainob/inventory/button", "GEMS", "mücevher"},
        Shown{"bag_sun_book_after_guild_stones", kBag + "cell26/name", "mainob/inventory/button", "Sun Book",
              "güneş kitabı"},
        Shown{"bag_dark_ingot_empty_in_turkish", kBag + "cell30/name", "mainob/inventory/button", "DARK INGOT", ""},
        Shown{"bag_open_all", kBag + "openob/openall/text", "mainob/inventory/button", "OPEN ALL", "TÜMÜNÜ AÇ"}),
    [](const auto& p) { return p.param.name; });

// A switch leaves a panel that is not shown as it was until it shows.
TEST(HeroPanelLabels, AClosedPanelKeepsItsTextsUntilItShows) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(Json::object()));
    settle(w);
    w.comp<translation>("texts").changelang(3);
    // These frames give a closed panel the chance to change; without them the English texts below
    // would prove nothing.
    w.engine.advanceFrames(2);
    EXPECT_EQ(w.label(kBag + "cell1/name"), "GOLD");
    EXPECT_EQ(w.label(kSummon + "title"), "SUMMON");
    EXPECT_EQ(w.label("mainob/lineup/panel/back/text"), "Back");
    // Two of the three panels are opened, and the line-up stays closed as the control for the last
    // check.
    w.tap("mainob/inventory/button");
    w.tap("mainob/summon/enter");
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.label(kBag + "cell1/name"), "altın");
    EXPECT_EQ(w.label(kSummon + "title"), "ÇAĞIR");
    EXPECT_EQ(w.label(kSummon + "commmonsummonx1/text"), "ÇAĞIR x1");
    EXPECT_EQ(w.label("mainob/lineup/panel/back/text"), "Back") << "the line-up panel is still closed";
}

// The terminal reads each inventory cell's name once, and a cell whose name is empty in
// Turkish is still named.
TEST(HeroPanelLabels, TheTerminalNamesEachBagCellOnce) {
    struct Case {
        int language;
        // The expected captions are the cell's name, a space and the amount, which is 0 because
        // the record loaded is empty. The Turkish ingot label itself is empty, so "Karanlık külçe"
        // cannot come from that label.
        std::string gems, ingot;
    };
    for (const Case& k : {Case{0, "GEMS 0", "DARK INGOT 0"}, Case{3, "mücevher 0", "Karanlık külçe 0"}}) {
        // Both languages run through the same assertions; the trace tells which one failed.
        SCOPED_TRACE(k.language);
        // A new world for each language, so that neither the language nor an open panel carries
        // over.
        TrackerWorld w;
        ASSERT_TRUE(w.loadrecord(Json::object()));
        settle(w);
        w.comp<translation>("texts").changelang(k.language);
        w.tap("mainob/inventory/button");
        w.engine.advanceFrames(2);
        const Captions captions = Captions::forMainScene(w.engine);
        const Screen s = readScreen(w.engine.scene(), &captions);
        // These stay empty if the cell is not among the controls, and the comparison then fails,
        // since no expected caption is empty.
        std::string gems, ingot;
        for (const Control& c : s.controls) {
            if (c.object->path() == kBag + "cell0") gems = c.caption;
            if (c.object->path() == kBag + "cell30") ingot = c.caption;
        }
        // Equality with the whole caption is what catches a repeated name: "GEMS GEMS 0" would not
        // pass. A failure prints the full screen text.
        EXPECT_EQ(gems, k.gems) << s.text;
        EXPECT_EQ(ingot, k.ingot) << s.text;
    }
}

}  // namespace
}  // namespace gm
