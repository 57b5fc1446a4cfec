// What the ladder panels share: their entries start nothing before the first idle battle is
// won or while a battle is on, and their fixed texts follow the language.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ladderworld.h"
#include "texts/translation.h"

namespace gm {
namespace {

using test::LadderWorld;

TEST(LadderPanels, EntriesStartNothingBeforeTheFirstIdleBattleOrDuringABattle) {
    const std::function<void(LadderWorld&)> starts[] = {
        [](LadderWorld& w) { w.tw().battle(); },
        [](LadderWorld& w) { w.tr().battle(); },
        [](LadderWorld& w) { w.tl().battle(0); },
        [](LadderWorld& w) { w.xb().battle(); },
        [](LadderWorld& w) {
            w.asc().choosenhero = {0, 1, 2};
            w.asc().battle();
        },
        [](LadderWorld& w) {
            w.oha().choosenhero = 0;
            w.oha().battle();
        },
        [](LadderWorld& w) { w.du().battle(); },
    };
    for (size_t i = 0; i < std::size(starts); ++i) {
        LadderWorld w;
        ASSERT_TRUE(w.loadmodes({{"stage", 1}, {"oneman", 1}, {"timeoha", 2}}));
        w.hero(1, 14, 1);
        w.hero(2, 15, 1);
        starts[i](w);
        EXPECT_TRUE(w.bm().enemies.empty()) << "ladder " << i;
        EXPECT_TRUE(w.bm().heroes.empty()) << "ladder " << i;
    }
    // A battle on the screen holds them too.
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes());
    w.tw().battle();
    const size_t enemies = w.bm().enemies.size();
    ASSERT_GT(enemies, 0u);
    w.tl().battle(0);
    w.xb().battle();
    EXPECT_EQ(w.bm().enemies.size(), enemies);
}

TEST(LadderPanels, FixedTextsFollowTheLanguage) {
    struct Case {
        std::string entry, path, english, turkish;
    };
    const Case cases[] = {
        {"tower", "mainob/tower/panel/title", "TOWER", "KULE"},
        {"tower", "mainob/tower/panel/auto/text", "AUTO", "OTOMATİK"},
        {"trial", "mainob/trial/panel/rows/trial10/title", "TRIAL 10", "DENEME10"},
        {"trial", "mainob/trial/panel/rows/trial10/reward", "Reward: <br>Crit+10%", "Ödül: <br>Kritik+%10"},
        {"trial", "mainob/trial/panel/rows/trial6/reward", "Reward: <br>Anticrit+20%", "Ödül: <br>Anticrit+20%"},
        {"duels", "mainob/duels/panel/title", "DUELS", "DUELS"},
        {"duels", "mainob/duels/panel/close/text", "BACK", "GERİ"},
        {"oneheroarmy", "mainob/oneheroarmy/panel/rewmune/title", "Choose your reward", "Ödülünüzü seçin"},
    };
    for (const Case& c : cases) {
        LadderWorld w;
        ASSERT_TRUE(w.loadmodes());
        w.engine.advanceSeconds(1.1);
        EXPECT_EQ(w.label(c.path), c.english) << c.path;
        w.comp<translation>("texts").changelang(3);
        w.openmode(c.entry);
        w.engine.advanceFrames(2);
        EXPECT_EQ(w.label(c.path), c.turkish) << c.path;
        w.comp<translation>("texts").changelang(0);
        w.engine.advanceFrames(2);
        EXPECT_EQ(w.label(c.path), c.english) << c.path;
    }
}

// The trial's rows are made when the board is first opened or looked into: made after a
// switch of language, they show that language at once.
TEST(LadderPanels, TrialRowsMadeAfterASwitchShowItsTexts) {
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes());
    w.engine.advanceSeconds(1.1);
    w.comp<translation>("texts").changelang(3);
    w.engine.advanceFrames(2);
    w.openmode("trial");
    w.engine.advanceFrames(2);
    EXPECT_EQ(w.label("mainob/trial/panel/rows/trial10/title"), "DENEME10");
    EXPECT_EQ(w.label("mainob/trial/panel/rows/trial6/reward"), "Ödül: <br>Anticrit+20%");
    w.comp<translation>("texts").changelang(0);
    w.engine.advanceFrames(2);
    EXPECT_EQ(w.label("mainob/trial/panel/rows/trial10/title"), "TRIAL 10");
}

// The tower's figures and the training's stage pictures are made when their panel is first
// shown: each shows the stage reached meanwhile.
TEST(LadderPanels, PicturesWaitForThePanelAndShowTheStageReachedMeanwhile) {
    struct Case {
        const char* what;
        std::string rows;                        // the deferred parent
        std::function<void(LadderWorld&)> open;
        std::vector<std::string> shown;          // below `rows`, shown after the opening
    };
    const Case cases[] = {
        {"tower", "mainob/tower/panel/figures", [](LadderWorld& w) { w.openmode("tower"); }, {"row1", "row2"}},
        {"training", "mainob/training/panel/mons",
         [](LadderWorld& w) {
             w.tr().trainindex = 6;
             w.tap("mainob/update/bigboss");
             w.touch("mainob/update/beginner/trainingtab");
         },
         {"mon6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LadderWorld w;
        ASSERT_TRUE(w.loadmodes());
        w.engine.advanceSeconds(1.1);
        EXPECT_TRUE(w.find(c.rows)->childrenWaiting());
        c.open(w);
        EXPECT_FALSE(w.find(c.rows)->childrenWaiting());
        for (const std::string& part : c.shown) {
            const Object& o = *w.find(c.rows + "/" + part);
            int on = o.activeSelf() ? 1 : 0;
            for (const auto& f : o.children()) on += f->activeSelf() ? 1 : 0;
            EXPECT_EQ(on, 1 + (o.childCount() > 0 ? 1 : 0)) << part << ": itself and one figure";
        }
    }
}

}  // namespace
}  // namespace gm
