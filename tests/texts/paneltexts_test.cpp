// The fixed labels of the tracker, calendar and mode panels, in English and Turkish.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../progression/trackerworld.h"
#include "core/records.h"
#include "texts/translation.h"

namespace gm {
namespace {

using test::TrackerWorld;

const std::string kMissions = "mainob/missions/panel/";
const std::string kSignin = "mainob/signin/panel/";
const std::string kUpdate = "mainob/update/beginner/calendar/";

translation& trans(TrackerWorld& w) { return w.comp<translation>("texts"); }

// Lets the delayed start pass and the panel check run.
void settle(TrackerWorld& w) {
    w.engine.advanceSeconds(1.1);
    w.engine.advanceFrames(2);
}

TEST(PanelTexts, TheScenesEnglishLabels) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(Json::object()));
    settle(w);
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
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(w.label(kSignin + "days/cell" + std::to_string(i) + "/day"), "DAY " + std::to_string(i + 1));
        EXPECT_EQ(w.label(kSignin + "days/cell" + std::to_string(i) + "/claimed/text"), "CLAIMED");
    }
    EXPECT_EQ(w.label(kSignin + "claim/text"), "CLAIM");
    EXPECT_EQ(w.label(kSignin + "vipz/claimed/text"), "CLAIMED");
    EXPECT_EQ(w.label(kSignin + "bonus"), "BONUS DAILY<br>REWARD");

    EXPECT_EQ(w.label(kUpdate + "title"), "New user sign in");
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

TEST(PanelTexts, AChangeToTurkishRelabelsEachPanelWhenShownAndBack) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(Json::object()));
    settle(w);
    trans(w).changelang(3);
    w.engine.advanceFrames(2);
    // The hub is shown: its list is written at once; the closed missions panel waits.
    EXPECT_EQ(w.label(kUpdate + "title"), "Yeni kullanıcı girişi");
    EXPECT_EQ(w.label(kUpdate + "day0/caption"), "GÜN1");
    EXPECT_EQ(w.label(kUpdate + "day4/caption"), "5. GÜN Ücretsiz A-Kahraman");
    EXPECT_EQ(w.label(kUpdate + "day13/locked/text"), "TALEP EDİLDİ");
    EXPECT_EQ(w.label(kMissions + "tabs/daily"), "Daily");
    w.tap("mainob/missions/open");
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.label(kMissions + "tabs/daily"), "Günlük");
    EXPECT_EQ(w.label(kMissions + "daily/row0/text"), "Idle savaşını bir kez oynayın");
    EXPECT_EQ(w.label(kMissions + "daily/row0/claimed/text"), "Talep Edildi");
    w.tap("mainob/signin/button");
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.label(kSignin + "days/cell19/day"), "GÜN 20");
    EXPECT_EQ(w.label(kSignin + "claimed/text"), "TALEP EDİLDİ");

    trans(w).changelang(0);
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.label(kMissions + "tabs/daily"), "Daily");
    EXPECT_EQ(w.label(kSignin + "days/cell19/day"), "DAY 20");
    EXPECT_EQ(w.label(kUpdate + "day0/caption"), "DAY 1");
}

TEST(PanelTexts, StartingInTurkishLabelsTheHubWhenItShows) {
    TrackerWorld w;
    w.comp<data1>("local").i(7) = 3;
    ASSERT_TRUE(w.loadrecord(Json::object()));
    settle(w);
    EXPECT_EQ(w.label("mainob/newuserchallenges/panel/strip/markers/marker0/label"), "Boşta aşama 10'a ulaş");
    EXPECT_EQ(w.label("mainob/newuserchallenges/panel/title"), "Görevler");
    // A panel not yet shown keeps the scene's English.
    EXPECT_EQ(w.label("mainob/dungeon/panel/dungeon2/title"), "DUNGEON 2");
    w.tap("mainob/herochoice/idles/explore");
    w.tap("mainob/explore/dungeon/opener");
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.label("mainob/dungeon/panel/dungeon2/title"), "ZİNDAN 2");
    EXPECT_EQ(w.label("mainob/dungeon/panel/dungeon2/locked"), "40. seviyede açılır");
}

}  // namespace
}  // namespace gm
