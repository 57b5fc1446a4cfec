// The tutorial guide's dialogue, the labels outside the panels (pop-ups, the battle pass,
// the quit dialog) and the account, settings, system and ladder labels: each follows a
// change of language, and a change back shows what an English start shows.
#include <gtest/gtest.h>

#include <string>

#include "../progression/trackerworld.h"
#include "core/herochoice.h"
#include "texts/translation.h"

namespace gm {
namespace {

using test::HubWorld;
using test::TrackerWorld;

const std::string kTut = "mainob/herochoice/tut/";

translation& trans(HubWorld& w) { return w.comp<translation>("texts"); }
std::string text(HubWorld& w, const std::string& path) { return w.comp<Label>(path).text(); }
void tap(HubWorld& w, const std::string& path, std::source_location at = std::source_location::current()) {
    w.tap(path, at);
}

// A new player whose tutorial runs: the hub opens on the guide's first page.
struct GuideWorld : HubWorld {
    GuideWorld() {
        put(user(), Json{{"tutorailstate", 2}, {"sync", 1}, {"fulltime", 260307}});
        ok = load();
        engine.advanceSeconds(1.1);   // the delayed start
        engine.advanceFrames(2);
    }
    bool ok = false;
};

TEST(GuideDialogue, PagesThroughToTheControlThatEndsTheTutorial) {
    GuideWorld w;
    ASSERT_TRUE(w.ok);
    ASSERT_TRUE(w.shown(kTut + "page0"));
    EXPECT_EQ(text(w, kTut + "page0/line0"),
              "Welcome, I am your guide Aphrodite.<br>I will teach you how to play this game.");
    EXPECT_FALSE(w.shown(kTut + "page1"));
    EXPECT_FALSE(w.shown(kTut + "finish")) << "the tutorial ends on the last page only";

    tap(w, kTut + "page0/next");
    EXPECT_FALSE(w.shown(kTut + "page0"));
    EXPECT_TRUE(w.shown(kTut + "page1"));
    EXPECT_EQ(text(w, kTut + "page1/line0"), "Go to heroes to check your current hero.");
    EXPECT_EQ(text(w, kTut + "page1/line13"),
              "You are ready to fight now.<br>I will wait for you after the battle.");
    tap(w, kTut + "page1/next");
    EXPECT_EQ(text(w, kTut + "page2/line2"),
              "Congratulations on summoning your first hero.<br>Don't forget to add it to your line-up.");
    tap(w, kTut + "page2/next");
    EXPECT_TRUE(w.shown(kTut + "page3"));
    EXPECT_TRUE(w.shown(kTut + "finish"));
    EXPECT_EQ(text(w, kTut + "page3/closing2"), "Goodbye and Have fun!");
    EXPECT_EQ(w.comp<herochoice>("mainob/herochoice").tutorailstate, 2);

    tap(w, kTut + "finish");
    EXPECT_EQ(w.comp<herochoice>("mainob/herochoice").tutorailstate, 3);
    EXPECT_FALSE(w.shown("mainob/herochoice/tut"));
}

TEST(GuideDialogue, FollowsTheLanguageAndComesBackAsAnEnglishStartShowsIt) {
    GuideWorld w;
    ASSERT_TRUE(w.ok);
    const char* paths[] = {"page0/line0", "page0/next/text", "page1/line5", "page1/next/text",
                           "page2/line0", "page3/line0",     "page3/closing0", "finish/text"};
    std::vector<std::string> english;
    for (const char* p : paths) english.push_back(text(w, kTut + p));

    trans(w).changelang(3);
    w.engine.advanceFrames(1);
    EXPECT_EQ(text(w, kTut + "page0/line0"),
              "Hoş geldin, ben senin rehberin Afrodit'im.<br>Sana bu oyunu nasıl oynayacağını öğreteceğim.");
    EXPECT_EQ(text(w, kTut + "page0/next/text"), "Sonraki");
    EXPECT_EQ(text(w, kTut + "page1/line5"), "Kahramanınızı dizilişinize göre seçin.");
    EXPECT_EQ(text(w, kTut + "finish/text"), "Sonraki");
    // The closing words are stray labels: written at the change, not with the panel.
    EXPECT_EQ(text(w, kTut + "page3/closing2"), "Hoşçakalın, iyi eğlenceler!");

    trans(w).changelang(0);
    w.engine.advanceFrames(1);
    for (size_t i = 0; i < std::size(paths); ++i) EXPECT_EQ(text(w, kTut + paths[i]), english[i]) << paths[i];
}

struct Shown {
    const char* name;
    const char* opens;   // the panel shown before its labels are read; empty: none
    const char* label;
    const char* en;
    const char* tr;
};
// Named by its case: gtest would otherwise print every byte of it at each start.
void PrintTo(const Shown& s, std::ostream* os) { *os << s.name; }

class FollowsLanguage : public testing::TestWithParam<Shown> {};

// Stray labels change at once, a panel's labels when the panel shows; back in English the
// label shows its English start's text again.
TEST_P(FollowsLanguage, TurkishThenBackToEnglish) {
    const Shown& c = GetParam();
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(Json::object()));
    w.engine.advanceSeconds(1.1);
    w.engine.advanceFrames(2);
    EXPECT_EQ(w.label(c.label), c.en) << "English start";

    trans(w).changelang(3);
    if (*c.opens) w.find(c.opens)->setActive(true);
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.label(c.label), c.tr);

    trans(w).changelang(0);
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.label(c.label), c.en) << "back in English";
}

INSTANTIATE_TEST_SUITE_P(
    Labels, FollowsLanguage,
    testing::Values(
        // Stray labels.
        Shown{"BattlePassBuy", "", "mainob/battlepass/screen/premium/buy1/text", "Buy x100", "x100 Satın Al"},
        Shown{"PowerRaceRewardTitle", "", "mainob/zeventz/rew1/title", "POWER RACE EVENT REWARD",
              "GÜÇ YARIŞI ETKİNLİĞİ ÖDÜLÜ"},
        Shown{"WorldBossSeasonEnd", "", "mainob/worldboss/season/text",
              "World boss has ended, <br> Here is your score reward.", "Dünya patronu sona erdi, <br> İşte puan ödülünüz."},
        Shown{"SiegeSeasonClose", "", "mainob/siege/season/close/text", "Close", "Kapat"},
        Shown{"ArenaRewardClose", "", "mainob/sarena/notice/close", "Close", "Kapat"},
        Shown{"GuildWarSeasonClose", "", "mainob/war2/seasonrew/close/text", "CLOSE", "KAPAT"},
        Shown{"SiegeBoardTab", "", "mainob/ranking/otherboards/siege", "Siege", "Kuşatma"},
        Shown{"QuitBattle", "", "battle/quitdialog/quit", "Quit", "Çık"},
        // Character choice, name and terms.
        Shown{"ChooseHero", "", "mainob/herochoice/charchoice/ok/text", "Choose", "Seç"},
        Shown{"DefenceBar", "", "mainob/herochoice/charchoice/skills12/defence/name", "Defense", "Savunma"},
        Shown{"ConfirmName", "", "mainob/herochoice/nameob/ok/text", "Confirm", "Onayla"},
        Shown{"AgreeCopied", "", "mainob/herochoice/tos/more/agree", "Agree", "Kabul Ediyorum"},
        // Profile: the VIP tiers of frames copy those of the pictures.
        Shown{"ProfileTitle", "", "mainob/herochoice/card/title", "PROFILE", "PROFİL"},
        Shown{"LastPictureTier", "", "mainob/herochoice/customise/pics/pic24/vip", "VIP 10", "VIP 10"},
        Shown{"FirstFrameTier", "", "mainob/herochoice/customise/frames/frame3/vip", "VIP 1", "VIP 1"},
        Shown{"LastFrameTier", "", "mainob/herochoice/customise/frames/frame12/vip", "VIP 10", "VIP 10"},
        // Settings, once shown.
        Shown{"ChangeServer", "settings", "settings/server/text", "Change server", "Sunucuyu değiştir"},
        Shown{"SwitchControl", "settings", "settings/switch/ok/text", "SWITCH", "DEĞİŞTİR"},
        Shown{"BindCopied", "settings", "settings/dialogs/switchbind", "BIND", "BAĞLA"},
        Shown{"Community", "settings", "settings/links/community/text", "Join discord", "Discord'a katıl"},
        // System screens.
        Shown{"ConnectionLost", "", "lostconnection/text", "Connection lost<br> Please restart the game.",
              "Bağlantı koptu<br> Lütfen oyunu yeniden başlatın."},
        Shown{"DeveloperNotice", "", "developernotice/title", "Developer Notice", "Geliştirici Bildirimi"},
        // Ladders' line-up labels, once their panels show.
        Shown{"TowerLineup", "mainob/tower/panel", "mainob/tower/panel/extra/lineup", "LINE-UP", "SIRALI"},
        Shown{"TrialLineup", "mainob/trial/panel", "mainob/trial/panel/extra/lineup", "LINE-UP", "SIRALI"},
        Shown{"DuelsLineup", "mainob/duels/panel", "mainob/duels/panel/extra/lineup", "LINE-UP", "SIRALI"}),
    [](const testing::TestParamInfo<Shown>& i) { return std::string(i.param.name); });

// A panel not shown keeps its texts until it is.
TEST(FollowsLanguageLater, TheSettingsScreenWaitsUntilShown) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(Json::object()));
    w.engine.advanceSeconds(1.1);
    trans(w).changelang(3);
    w.engine.advanceFrames(2);
    EXPECT_EQ(w.label("settings/server/text"), "Change server");
    EXPECT_EQ(w.label("mainob/battlepass/screen/title"), "Savaş bileti") << "stray labels change at once";
    w.find("settings")->setActive(true);
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.label("settings/server/text"), "Sunucuyu değiştir");
}

}  // namespace
}  // namespace gm
