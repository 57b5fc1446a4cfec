// The panel label table as shipped: checked, bound to the scene, and what its rows write;
// the tracker, calendar and mode panels that bind their labels as they are built.
#include "texts/paneltexts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "../core/hubworld.h"
#include "../progression/trackerworld.h"
#include "core/records.h"
#include "core/ygettconstant.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "texts/build_texts.h"
#include "texts/translation.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// The validator: run by hand with --gtest_filter=PanelTexts.Validator to see which rows
// of each list no label of this scene takes yet.
TEST(PanelTexts, Validator) {
    DataFiles files(shippedSceneData());
    std::shared_ptr<const paneltexts> table;
    // Fatal on failure, because the lines below dereference the table.
    ASSERT_NO_THROW(table = paneltexts::load(files));
    EXPECT_EQ(table->lists.size(), 30u) << "lists 21 and 23 are never written";
    // Problems are added one by one as failures, so a single run reports them all.
    for (const std::string& p : table->problems()) ADD_FAILURE() << p;

    test::HubWorld w;
    translation& t = w.comp<translation>("texts");
    // Rows without a label are only printed and do not fail the test; a wrong binding does. The
    // world is not loaded, so the labels are checked as the scene builds them.
    std::vector<std::string> unbound;
    for (const std::string& p : bindingproblems(w.engine.scene(), t, &unbound)) ADD_FAILURE() << p;
    for (const std::string& u : unbound) std::cout << u << "\n";
}

// A bare list of labels with sentinel texts, filled as a list of the table.
struct Filled {
    // Creates as many labels as the list declares, each reading "scene " and its index. A label
    // the list does not write keeps that text, which lets a test tell "left alone" from "emptied".
    Filled(const std::string& list, int language, const std::string& culture = "en") : w() {
        const textlist* l = table().list(list);
        // Throwing from the constructor fails the test with the list's name, where a null list
        // would be dereferenced just below.
        if (!l) throw std::runtime_error("no list " + list);
        Object& panel = w.engine.scene().create("fixture");
        for (int i = 0; i < l->labels; ++i)
            labels.push_back(panel.addChild(std::to_string(i)).add<Label>("scene " + std::to_string(i)));
        // Some rows take their words from the game's numbered texts, which this component supplies
        // through the callback, in the same language as the rest of the list.
        const ygettconstant& y = w.comp<ygettconstant>("texts");
        fill(*l, labels, language, [&y, language](int N) { return y.gettext(N, language); }, culture);
    }
    // The index is the label's place in the list, from 0, and is not checked against the list's
    // size.
    std::string operator[](int i) const { return labels[static_cast<size_t>(i)]->text(); }
    // Loaded once, on first use, and shared by the fixtures in this program. It is handed out as
    // const because a change made by one test would show in the others.
    static const paneltexts& table() {
        static std::shared_ptr<const paneltexts> t = [] {
            DataFiles files(shippedSceneData());
            return paneltexts::load(files);
        }();
        return *t;
    }
    test::HubWorld w;
    // Declared after the world so that these references are destroyed before the scene that owns
    // the labels.
    std::vector<Ref<Label>> labels;
};

struct Written {
    const char* name;
    // A string rather than a number, since one list goes by the name "stray".
    std::string list;
    int language;
    int label;
    std::string text;
    // Decides how letters are put in capitals. It has a default so that most cases can leave it
    // out.
    std::string culture = "en";
};

void PrintTo(const Written& c, std::ostream* os) { *os << c.name; }

class Rows : public ::testing::TestWithParam<Written> {};

// Fills the whole list for each case and reads one label, so rows that copy an earlier label or
// belong to a numbered run are tested through the rows they depend on.
TEST_P(Rows, WriteTheirText) {
    const Written& c = GetParam();
    Filled f(c.list, c.language, c.culture);
    EXPECT_EQ(f[c.label], c.text);
}

// Label 35 of list 2 is tried with two cultures in the same language: the Turkish one capitalises
// "i" with its dot, giving "NADİR KİTAP", the English one without, giving "NADIR KITAP". In list 6
// the plus sign is part of the text and the amount keeps its own sign, hence "Bonus+-10" and
// "Bonus+0".
INSTANTIATE_TEST_SUITE_P(
    PanelTexts, Rows,
    ::testing::Values(
        Written{"shop_44_amount_and_text", "3", 0, 44, "15 Gold Bars"},
        Written{"shop_44_turkish", "3", 3, 44, "15 altın külçe"},
        Written{"shop_322_english", "3", 0, 322, "U-Hero pack"},
        Written{"shop_322_turkish", "3", 3, 322, "U-Kahraman paketi"},
        Written{"shop_item_copies_price", "3", 3, 257, "Fiyat:"},
        Written{"shop_item_name", "3", 0, 140, "Legendary Scroll"},
        Written{"guild_136_signed", "6", 0, 136, "Bonus+-10"},
        Written{"guild_141_zero", "6", 3, 141, "Bonus+0"},
        Written{"guild_107", "6", 0, 107, "Rank 24+"},
        Written{"guild_106_run_end", "6", 3, 106, "Derece 23"},
        Written{"guild_score_run", "6", 0, 175, "Score 17500"},
        Written{"fund_1_turkish_join", "19", 3, 1, "Premium Seviye Fonu satın al"},
        Written{"fund_13_ends_story", "19", 0, 13, "Story Fund"},
        Written{"fund_13_turkish", "19", 3, 13, "Öykü Fonu"},
        Written{"hub_23_capitals", "2", 0, 23, "GEMS"},
        Written{"hub_42_copies_23", "2", 3, 42, "MÜCEVHER"},
        Written{"hub_35_turkish_culture", "2", 3, 35, "NADİR KİTAP", "tr_TR"},
        Written{"hub_35_english_culture", "2", 3, 35, "NADIR KITAP", "en_US"},
        Written{"hub_day_1", "2", 0, 180, "DAY 1"},
        Written{"hub_day_6", "2", 0, 188, "DAY 6"},
        Written{"hub_day_14_turkish", "2", 3, 202, "GÜN14"},
        Written{"hub_lock", "2", 3, 161, "Kilitli"},
        Written{"vip_46_run", "4", 0, 46, "VIP 10 benefits"},
        Written{"vip_required", "4", 0, 3, "Required:   20"},
        Written{"signin_day_20", "10", 0, 39, "DAY 20"},
        Written{"summon_join", "5", 3, 3, "ÇAĞIR x1"},
        Written{"inventory_35_turkish_empty", "13", 3, 35, ""},
        Written{"trial_10_title", "28", 3, 42, "DENEME10"},
        Written{"trial_10_reward", "28", 0, 43, "Reward: <br>Crit+10%"},
        Written{"trial_6_turkish_bonus", "28", 3, 27, "Ödül: <br>Anticrit+20%"},
        Written{"arena_54", "31", 0, 54, "Rank 50"},
        Written{"dungeon_9", "24", 0, 23, "DUNGEON 9"},
        Written{"settings_example_mail", "15", 0, 10, "Use a virtual email eg: player@example.invalid"},
        Written{"stray_title", "stray", 3, 0, "GRAVENMOOR"}),
    [](const auto& p) { return p.param.name; });

// Language 5 is neither English (0) nor Turkish (3). Rows in the every-language phase still run
// for it and leave their labels empty, while the other labels keep the scene's text.
TEST(PanelTexts, OtherLanguagesEmptyOnlyTheEveryLanguageRows) {
    for (const std::string list : {"2", "3"}) {
        Filled f(list, 5);
        const textlist& l = *Filled::table().list(list);
        // A set, because a label may have more than one such row and the list's `everylanguage`
        // counts labels, not rows.
        std::set<int> all;
        for (const textrow& r : l.rows)
            if (r.when == textrow::phase::all) all.insert(r.label);
        EXPECT_EQ(static_cast<int>(all.size()), l.everylanguage) << list;
        for (int i = 0; i < l.labels; ++i)
            EXPECT_EQ(f[i], all.count(i) ? std::string() : "scene " + std::to_string(i)) << list << " " << i;
    }
    Filled inventory("13", 5);
    EXPECT_EQ(inventory[0], "scene 0") << "list 13 is written in English and Turkish only";
}

TEST(PanelTexts, LoadErrorsNameFileListAndLabel) {
    struct Case {
        const char* rows;
        const char* says;
    };
    // The list under test declares 2 labels, so valid indexes are 0 and 1. The first case writes
    // only label 0 and falls one short; the second writes label 2 and is outside. A copy must name
    // a label written by an earlier row: label 1 may copy neither itself nor label 0 when label
    // 0's row comes after it.
    const Case cases[] = {
        {R"([[0, "A", "B"]])", "list 5: 1 labels written, 2 expected"},
        {R"([[0, "A", "B"], [1, "C", "D"], [2, "E", "F"]])", "list 5 label 2: outside"},
        {R"([[0, "A", "B"], {"at": 1, "both": {"label": 1}}])", "list 5 label 1: copies label 1"},
        {R"([{"at": 1, "both": {"label": 0}}, [0, "A", "B"]])", "list 5 label 1: copies label 0"},
        {R"([[0, "A", "B"], {"at": 1, "en": "C", "tr": "D"}, {"at": 1, "en": "E", "tr": "F"}, {"at": 0, "all": "G"}])",
         "every-language rows"},
    };
    for (const Case& c : cases) {
        const fs::path dir = fs::temp_directory_path() / ("gm-texts-" + secure::text("0123456789abcdef", 10));
        fs::create_directories(dir / "t");
        // The index file names the file that holds the lists. The error has to name that second
        // file, t/x.json, since that is where the bad row stands.
        std::ofstream(dir / "paneltexts.json") << R"({"files": ["t/x.json"]})";
        std::ofstream(dir / "t" / "x.json") << R"({"lists": {"5": {"labels": 2, "rows": )" << c.rows << "}}}";
        DataFiles files(dir);
        try {
            paneltexts::load(files);
            ADD_FAILURE() << "accepted " << c.rows;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("t/x.json"), std::string::npos) << e.what();
        }
        fs::remove_all(dir);
    }
}

using test::TrackerWorld;

// These prefixes end in a slash, so the tests append the rest of the path directly.
const std::string kMissions = "mainob/missions/panel/";
const std::string kSignin = "mainob/signin/panel/";
const std::string kUpdate = "mainob/update/beginner/calendar/";

translation& trans(TrackerWorld& w) { return w.comp<translation>("texts"); }

// Lets the delayed start pass and the panel check run.
void settle(TrackerWorld& w) {
    // The wait comes first: the start pass is delayed by about a second, and the frames after it
    // let the panel check act on what the pass has set.
    w.engine.advanceSeconds(1.1);
    w.engine.advanceFrames(2);
}

TEST(PanelTexts, TheScenesEnglishLabels) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(Json::object()));
    settle(w);
    // The list index is also the row number in the scene, so the order here must match row0 to
    // row8.
    const std::vector<std::string> daily = {"Play Idle battle once", "Level up hero once", "Enter Tower mode",
                                            "Battle in Arena",       "Enter Dungeon once", "Summon a hero once",
                                            "Sign in",               "Enter Mines once",   "Clear all daily missions"};
    for (size_t i = 0; i < daily.size(); ++i) {
        const std::string row = kMissions + "daily/row" + std::to_string(i);
        EXPECT_EQ(w.label(row + "/text"), daily[i]);
        EXPECT_EQ(w.label(row + "/claim/text"), "Claim");
        EXPECT_EQ(w.label(row + "/claimed/text"), "Claimed");
    }
    EXPECT_EQ(w.label(kMissions + "tabs/daily"), "Daily");
    EXPECT_EQ(w.label(kMissions + "tabs/weekly"), "Weekly");
    EXPECT_EQ(w.label(kMissions + "weekly/heading"), "Weekly Missions");
    EXPECT_EQ(w.label(kMissions + "weekly/row8/claim/text"), "Claim");

    EXPECT_EQ(w.label(kSignin + "heading"), "Daily Rewards");
    EXPECT_EQ(w.label(kSignin + "title"), "Sign-In");
    // Cells count from 0 and days from 1: cell0 reads "DAY 1" and cell19 reads "DAY 20".
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(w.label(kSignin + "days/cell" + std::to_string(i) + "/day"), "DAY " + std::to_string(i + 1));
        EXPECT_EQ(w.label(kSignin + "days/cell" + std::to_string(i) + "/claimed/text"), "CLAIMED");
    }
    EXPECT_EQ(w.label(kSignin + "claim/text"), "CLAIM");
    EXPECT_EQ(w.label(kSignin + "vipz/claimed/text"), "CLAIMED");
    EXPECT_EQ(w.label(kSignin + "bonus"), "BONUS DAILY<br>REWARD");

    EXPECT_EQ(w.label(kUpdate + "title"), "New user sign in");
    // Days 5, 10 and 15 have captions of their own and do not follow the "DAY n" pattern, so the
    // whole list is spelled out.
    const std::vector<std::string> days = {"DAY 1", "DAY 2",  "DAY 3",  "DAY 4",  "DAY 5 Free A-Hero",
                                           "DAY 6", "DAY 7",  "DAY 8",  "DAY 9",  "DAY 10 Free S-Hero",
                                           "DAY 11", "DAY 12", "DAY 13", "DAY 14", "DAY 15<br>Free S-Hero of your choice"};
    for (size_t i = 0; i < days.size(); ++i) {
        EXPECT_EQ(w.label(kUpdate + "day" + std::to_string(i) + "/caption"), days[i]);
        EXPECT_EQ(w.label(kUpdate + "day" + std::to_string(i) + "/locked/text"), "CLAIMED");
    }
    EXPECT_EQ(w.label("mainob/newuserchallenges/panel/title"), "Missions");
    EXPECT_EQ(w.label("mainob/newuserchallenges/panel/strip/markers/marker39/label"), "Reach idle stage 500");

    EXPECT_EQ(w.label("mainob/dungeon/panel/dungeon2/title"), "DUNGEON 2");
    EXPECT_EQ(w.label("mainob/dungeon/panel/dungeon9/title"), "DUNGEON 9");
    EXPECT_EQ(w.label("mainob/dungeon/panel/dungeon9/locked"), "Unlocks at level 240");
    EXPECT_EQ(w.label("mainob/dungeon/panel/dungeon1/power"), "Recommended power 1000");
    EXPECT_EQ(w.label("mainob/mines/panel/title"), "MINES");
    EXPECT_EQ(w.label("mainob/journey/panel/lengths/length3/start/days"), "7 DAYS");
}

// Follows one switch to Turkish and back. A list is written when its panel is shown, so a closed
// panel keeps its old language until it opens, and an open one changes within a frame.
TEST(PanelTexts, AChangeToTurkishRelabelsEachPanelWhenShownAndBack) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(Json::object()));
    settle(w);
    trans(w).changelang(3);
    w.engine.advanceFrames(2);
    // The hub is shown: its list is written at once; the closed missions panel waits.
    EXPECT_EQ(w.label(kUpdate + "title"), "Yeni oyuncu girişi");
    EXPECT_EQ(w.label(kUpdate + "day0/caption"), "GÜN1");
    EXPECT_EQ(w.label(kUpdate + "day4/caption"), "5. GÜN Ücretsiz A-Kahraman");
    EXPECT_EQ(w.label(kUpdate + "day13/locked/text"), "TALEP EDİLDİ");
    EXPECT_EQ(w.label(kMissions + "tabs/daily"), "Daily");
    // Opening the panel is what triggers the writing; the frame after the tap gives the check a
    // chance to run.
    w.tap("mainob/missions/open");
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.label(kMissions + "tabs/daily"), "Günlük");
    EXPECT_EQ(w.label(kMissions + "daily/row0/text"), "Idle savaşını bir kez oynayın");
    EXPECT_EQ(w.label(kMissions + "daily/row0/claimed/text"), "Talep Edildi");
    w.tap("mainob/signin/button");
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.label(kSignin + "days/cell19/day"), "GÜN 20");
    EXPECT_EQ(w.label(kSignin + "claimed/text"), "TALEP EDİLDİ");

    // Neither panel has been closed since it was opened, so both return to English after one frame
    // without another tap.
    trans(w).changelang(0);
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.label(kMissions + "tabs/daily"), "Daily");
    EXPECT_EQ(w.label(kSignin + "days/cell19/day"), "DAY 20");
    EXPECT_EQ(w.label(kUpdate + "day0/caption"), "DAY 1");
}

// The guild, race, fund, raid-room and S-arena lists are bound to their screens: a switch
// relabels each screen, and the labels beside it that its list holds, when it first shows.
TEST(PanelTexts, TheGuildRaceAndFundScreensFollowTheLanguage) {
    TrackerWorld w;
    // Set before the record is loaded, so that the pages' level gates see it when the game starts.
    w.atlevel(40);   // guilds and the race page are open
    ASSERT_TRUE(w.loadrecord(Json::object()));
    settle(w);
    const std::string dir = "mainob/guild/screen/directory/";
    EXPECT_EQ(w.label(dir + "pull/text"), "REFRESH");
    EXPECT_EQ(w.label(dir + "createdialog/confirm/text"), "Create x100");
    EXPECT_EQ(w.label("mainob/guildwar/screen/bonuses/bonus0"), "Bonus+-10");
    trans(w).changelang(3);
    w.engine.advanceFrames(1);
    // The switch alone must not reach this screen: the label changes only after the tap below
    // opens it.
    EXPECT_EQ(w.label(dir + "pull/text"), "REFRESH") << "the guild screen is not shown yet";
    w.tap("mainob/guild/open");
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.label(dir + "pull/text"), "YENİLE");
    EXPECT_EQ(w.label(dir + "search/text"), "ARA");
    EXPECT_EQ(w.label(dir + "createdialog/typetitle"), "Katılım Türü:");
    // The last request row, far down the list, shows that the binding reaches the repeated rows
    // and not just the fixed labels.
    EXPECT_EQ(w.label("mainob/guild/screen/guildpanel/requests/rows/row19/accept/text"), "Kabul Et");
    // Screens beside the guild screen that list 6 holds.
    EXPECT_EQ(w.label("mainob/guildboss/screen/rankrews/rank23"), "Derece 23");
    EXPECT_EQ(w.label("mainob/guildboss/screen/rankrews/rank24"), "Derece 24+");
    EXPECT_EQ(w.label("mainob/guildwar/screen/scorerews/score10"), "Puan 17500");
    EXPECT_EQ(w.label("mainob/guildshop/screen/guild/buy8/name"), "Magma Kayaları");
    EXPECT_EQ(w.label("mainob/guildshop/screen/guild/buy8/buy"), "SATIN AL");

    const std::string race = "mainob/zeventz/screen/main/";
    // Read before the race page is opened, so it still has the scene's English although the
    // language is already Turkish.
    EXPECT_EQ(w.label(race + "power/bands/band3/rank"), "Rank 4");
    w.tap("mainob/zeventz/enter");
    w.engine.advanceFrames(1);
    // The two bands have the same place in their sections but different words, "Düzey 4" and
    // "Seviye 4", so a binding that mixed up the sections would show here.
    EXPECT_EQ(w.label(race + "level/bands/band3/rank"), "Düzey 4");
    EXPECT_EQ(w.label(race + "idle/bands/band3/rank"), "Seviye 4");
    EXPECT_EQ(w.label(race + "idle/title"), "Boşta Yarış Etkinliği");
    w.tap("mainob/funds/enter");
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.label("mainob/funds/screen/level/levelpremium"), "Premium Seviye Fonu satın al");
    EXPECT_EQ(w.label("mainob/funds/screen/story/storypremium"), "Öykü Fonu");
    EXPECT_EQ(w.label("mainob/funds/screen/story/buy6/text"), "x50 Satın Al");

    // Closed before the switch back, so that one test covers both cases: the funds screen, still
    // open, returns to English at once, while the guild screen keeps its Turkish text.
    w.tap("mainob/guild/screen/close");
    trans(w).changelang(0);
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.label("mainob/funds/screen/story/buy6/text"), "Buy x50");
    EXPECT_EQ(w.label(dir + "pull/text"), "YENİLE") << "the closed guild screen waits";
}

TEST(PanelTexts, StartingInTurkishLabelsTheHubWhenItShows) {
    TrackerWorld w;
    // The stored language is set before loading, so Turkish comes from the start itself and
    // changelang is not called.
    w.comp<data1>("local").i(7) = 3;
    w.put(w.player("forshow/level"), 15);   // the dungeon's gate is open
    ASSERT_TRUE(w.loadrecord(Json::object()));
    settle(w);
    // The hub is visible from the start, so its labels are already Turkish here without a tap.
    EXPECT_EQ(w.label("mainob/newuserchallenges/panel/strip/markers/marker0/label"), "Boşta aşama 10'a ulaşın");
    EXPECT_EQ(w.label("mainob/newuserchallenges/panel/title"), "Görevler");
    // A panel not yet shown keeps the scene's English.
    EXPECT_EQ(w.label("mainob/dungeon/panel/dungeon2/title"), "DUNGEON 2");
    // The dungeon panel is reached in two steps, the explore page and then the dungeon's opener,
    // and its list is written only once the panel is shown.
    w.tap("mainob/herochoice/idles/explore");
    w.tap("mainob/explore/dungeon/opener");
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.label("mainob/dungeon/panel/dungeon2/title"), "ZİNDAN 2");
    EXPECT_EQ(w.label("mainob/dungeon/panel/dungeon2/locked"), "40. seviyede açılır");
}

}  // namespace
}  // namespace gm
