// The hub's own labels follow the language: its menu entries, the idle rewards and their
// rates, the referral views, the guide, the update packs and the difficulty notices are
// relabelled when the hub shows, and a switch back gives the screen an English start has.
#include <gtest/gtest.h>

#include <map>

#include "../progression/trackerworld.h"
#include "app/console_captions.h"
#include "app/console_screen.h"
#include "core/records.h"
#include "platform/engine.h"
#include "texts/translation.h"

namespace gm {
namespace {

using test::TrackerWorld;

translation& trans(TrackerWorld& w) { return w.comp<translation>("texts"); }

// Lets the delayed start pass and the panel check run.
void settle(TrackerWorld& w) {
    w.engine.advanceSeconds(1.1);
    w.engine.advanceFrames(2);
}

void relabel(TrackerWorld& w, int language) {
    trans(w).changelang(language);
    w.engine.advanceFrames(1);
}

// Every label the hub's list holds, by label number: what the screen shows.
std::map<size_t, std::string> hubtexts(TrackerWorld& w) {
    std::map<size_t, std::string> out;
    const std::vector<Ref<Label>>& held = trans(w).texts[1];
    for (size_t i = 0; i < held.size(); ++i)
        if (held[i]) out[i] = held[i]->text();
    return out;
}

struct Shown {
    const char* name;
    std::string path;
    std::string english;
    std::string turkish;
};

void PrintTo(const Shown& c, std::ostream* os) { *os << c.name; }

class HubLabels : public ::testing::TestWithParam<Shown> {};

TEST_P(HubLabels, ShowTheRowOfTheLanguage) {
    const Shown& c = GetParam();
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(Json::object()));
    settle(w);
    const std::string at = "mainob/" + c.path;
    EXPECT_EQ(w.label(at), c.english);
    relabel(w, 3);
    EXPECT_EQ(w.label(at), c.turkish);
    relabel(w, 0);
    EXPECT_EQ(w.label(at), c.english);
}

INSTANTIATE_TEST_SUITE_P(
    PanelTexts, HubLabels,
    ::testing::Values(
        Shown{"explore_entry", "herochoice/idles/explore/text", "EXPLORE", "KEŞFET"},
        Shown{"guild_entry_takes_the_row", "guild/open/text", "GUILDS", "LONCALAR"},
        Shown{"pass_entry_takes_the_row", "battlepass/enter/text", "H-Pass", "H-Bilet"},
        Shown{"stage_cleared_mark_added", "herochoice/idles/stage/cleared/text", "CLEARED", "TEMİZLENDİ"},
        Shown{"idle_title_copies_the_entry", "idlestuff/panel/title", "Idle rewards", "Boşta ödülleri"},
        Shown{"idle_name_in_capitals", "idlestuff/panel/rows/0/name", "GEMS", "MÜCEVHER"},
        Shown{"idle_quartz_row_out_of_counter_order", "idlestuff/panel/rows/11/name", "QUARTZ", "KUVARS"},
        Shown{"rates_name_copies_the_idle_name", "idlestuff/rates/rows/15/name", "LAVA BARS", "LAV ÇUBUĞU"},
        Shown{"referral_join_confirms", "referral/screen/friend/notchoosen/join/text", "Confirm", "Onayla"},
        Shown{"referral_own_code_copies_confirm", "referral/screen/owner/choosecode/confirm/text", "Confirm",
              "Onayla"},
        Shown{"referral_friend_title_added", "referral/screen/friend/title", "Friend Referral", "Arkadaş Daveti"},
        Shown{"guide_title_added", "guide/panel/title", "GUIDE", "REHBER"},
        Shown{"update_pack_close_copies_close", "Purchaser/updtpack/screen/close/text", "Close", "Kapat"},
        Shown{"hard_notice_copies_its_title", "idlebattle/hardnotice/unlocked/title", "Congratulations", "Tebrikler"},
        Shown{"insane_notice_next", "idlebattle/insanenotice/cleared/next/text", "NEXT", "SONRAKİ"},
        Shown{"insane_close_copies_a_copy", "idlebattle/insanenotice/unlocked/close/text", "Close", "Kapat"}),
    [](const auto& p) { return p.param.name; });

// A label whose row differs between the languages, or copies another, must come back as
// it was: every label of the hub's list, after Turkish and back, shows its English start.
TEST(PanelTexts, TheHubAfterTurkishAndBackIsTheEnglishStart) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(Json::object()));
    // The new-player strip's markers and the update calendar wait for their panels: made now,
    // their labels are the list's too.
    for (const char* rows : {"mainob/newuserchallenges/panel/strip/markers", "mainob/update/beginner/calendar"})
        w.find(rows)->children();
    settle(w);
    const std::map<size_t, std::string> english = hubtexts(w);
    ASSERT_GT(english.size(), 270u) << "the hub's list is bound";
    relabel(w, 3);
    const std::map<size_t, std::string> turkish = hubtexts(w);
    EXPECT_NE(turkish, english);
    relabel(w, 0);
    const std::map<size_t, std::string> back = hubtexts(w);
    for (const auto& [i, text] : english) EXPECT_EQ(back.at(i), text) << "label " << i;
}

// The idle names are written in every language: another language empties them and leaves
// the rest of the hub, their copies in the rates table included, as it was.
TEST(PanelTexts, AnotherLanguageEmptiesOnlyTheIdleNames) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(Json::object()));
    settle(w);
    relabel(w, 5);
    EXPECT_EQ(w.label("mainob/idlestuff/panel/rows/0/name"), "");
    EXPECT_EQ(w.label("mainob/idlestuff/panel/rows/16/name"), "");
    EXPECT_EQ(w.label("mainob/idlestuff/panel/rows/2/name"), "EXP") << "no row writes the experience";
    EXPECT_EQ(w.label("mainob/idlestuff/rates/rows/0/name"), "GEMS");
    EXPECT_EQ(w.label("mainob/herochoice/idles/explore/text"), "EXPLORE");
}

TEST(PanelTexts, StartingInTurkishLabelsTheIdleRewardsWithTheHub) {
    TrackerWorld w;
    w.comp<data1>("local").i(7) = 3;
    ASSERT_TRUE(w.loadrecord(Json::object()));
    EXPECT_EQ(w.label("mainob/idlestuff/panel/rows/0/name"), "GEMS") << "the scene is authored in English";
    settle(w);
    EXPECT_EQ(w.label("mainob/idlestuff/panel/rows/0/name"), "MÜCEVHER");
    EXPECT_EQ(w.label("mainob/idlestuff/rates/rows/0/name"), "MÜCEVHER");
    EXPECT_EQ(w.label("mainob/idlebattle/hardnotice/cleared/next/text"), "SONRAKİ");
}

// The terminal reads the friend-code control by its label, once, in either language.
TEST(PanelTexts, TheReferralJoinControlReadsAsConfirm) {
    TrackerWorld w;
    w.atlevel(10);   // the referral screen opens from level 10
    ASSERT_TRUE(w.loadrecord(Json::object()));
    settle(w);
    w.tap("mainob/referral/open");
    w.tap("mainob/referral/screen/friends");
    w.engine.advanceFrames(2);
    ASSERT_TRUE(w.find("mainob/referral/screen/friend/notchoosen")->activeInHierarchy());
    Captions captions = Captions::forMainScene(w.engine);
    auto caption = [&] {
        for (const Control& c : readScreen(w.engine.scene(), &captions).controls)
            if (c.object->path() == "mainob/referral/screen/friend/notchoosen/join") return c.caption;
        return std::string("(not shown)");
    };
    EXPECT_EQ(caption(), "Confirm");
    relabel(w, 3);
    EXPECT_EQ(caption(), "Onayla");
}

}  // namespace
}  // namespace gm
