// The game's own texts as a player who chose Turkish meets them in the terminal, each
// screen reached by its Turkish captions: no English text of the game's own is left on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/testworld.h"
#include "consolehub.h"
#include "coop/worldboss.h"
#include "modes/idle/idlebattle.h"

namespace gm {
namespace {

// `play` is either empty or whole script lines, each ending in a newline, because further lines
// are appended straight after it.
struct Case {
    const char* name;
    float level;
    int stage;
    std::string play;                    // by the Turkish captions
    std::vector<std::string> shows;      // Turkish texts on the screen reached
    std::vector<std::string> notshown;   // their English texts
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TurkishPlay : public ::testing::TestWithParam<Case> {};

TEST_P(TurkishPlay, ShowsTheGamesOwnTextsInTurkish) {
    const Case& c = GetParam();
    TestWorld w;
    // The hub is reached first; level, stage and boss attacks are then set on the running world,
    // before the script opens the screen under test.
    test::toHub(w, true);
    test::raiseLevel(w, c.level);
    w.get<idlebattle>("mainob/idlebattle")->stage = c.stage;
    w.get<worldboss>("mainob/worldboss")->attackchance = 5;
    std::string script = c.play + "wait 1\n";
    // The texts are put between quotes unescaped, so a case's text must not contain a double quote
    // itself.
    for (const std::string& s : c.shows) script += "expect \"" + s + "\"\n";
    for (const std::string& s : c.notshown) script += "expect-not \"" + s + "\"\n";
    std::string out;
    EXPECT_EQ(test::runConsole(w, script, "turkish", out), 0) << out;
}

// The first case plays nothing and reads the hub itself; the others tap their way to a screen.
// FirstStageRefusal is the one case at stage 1, because its refusal asks for that stage to be won,
// while the rest start at 2. `notshown` can also hold a badly joined text: FundConfirmation
// excludes "Premium satın alGüç", where the words of the title would stand in the wrong order and
// run together.
INSTANTIATE_TEST_SUITE_P(
    , TurkishPlay,
    ::testing::Values(
        Case{"HubLockMarks", 1, 2, "", {"Seviye 10", "Seviye 150", "Meydan okumalar", "Kilometre taşları"},
             {"Level 10", "Level 150", "Challenges", "Milestones", "Gift codes"}},
        Case{"ExploreModes", 40, 2, "tap \"KEŞFET\"\n", {"Zindan", "Yükseliş Kulesi", "Seviye 50"},
             {"Dungeon", "Ascension Tower", "Level 50"}},
        Case{"FirstStageRefusal", 40, 1, "tap \"Dünya Patronu\"\ntap \"Saldır\"\n",
             {"Önce kampanyanın ilk aşamasını kazan"}, {"Win the first stage"}},
        Case{"LineupShortcuts", 40, 2, "tap \"Arena\"\ntap \"Savunma dizilişi\"\n", {"Tamam"}, {"Defence lineup", "Done"}},
        Case{"GradeSwap", 1, 2, "tap \"KAHRAMANLAR\"\ntap \"Sınıf değişimi\"\n",
             {"Sınıf değişimi", "King Arthur, sınıf B", "Bir kahraman seç: 500 MÜCEVHER"},
             {"Grade swap", "grade B", "Choose a hero"}},
        Case{"FundConfirmation", 40, 2, "tap \"Fonlar\"\ntap \"Güç fonu: x50 Satın Al\"\n",
             {"Premium Güç Fonu satın al", "x50 Satın Al"}, {"Buy x50", "Premium satın alGüç"}},
        Case{"SettingsUserId", 1, 2, "tap \"Ayarlar\"\n", {"Kullanıcı kimliği "}, {"User ID"}},
        Case{"IdleRewardRows", 1, 2, "tap \"Boşta ödülleri\"\n", {"DENEYİM", "mücevher"}, {"EXP", "GEMS"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gm
