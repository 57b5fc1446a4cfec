// Rows made when first needed, after the language walks that passed them over: they show
// what they would have shown had they been in the scene at the walks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "core/records.h"
#include "platform/widgets.h"
#include "texts/build_texts.h"
#include "texts/translation.h"

namespace gm {
namespace {

using test::HubWorld;

struct Made {
    const char* what;
    int start;                  // the stored language at start
    std::vector<int> switches;  // made after the start's walk and then these switches
    size_t madeAfter;           // steps before the row is made: 0 the first second, 1 the start's walk, ...
    const char* own;            // a label holding one of the game's own texts
    const char* numbered;       // one with a number
};

void PrintTo(const Made& m, std::ostream* os) { *os << m.what; }

class MadeRows : public ::testing::TestWithParam<Made> {};

TEST_P(MadeRows, ShowTheTextsTheWalksWouldHaveWritten) {
    const Made& m = GetParam();
    HubWorld w;
    w.comp<data1>("local").into[7] = m.start;
    w.pasttutorial();
    ASSERT_TRUE(w.load());
    translation& t = w.comp<translation>("texts");
    // In the shop's panel, whose list writes its bound labels when the shop shows.
    ASSERT_TRUE(t.parent[2]);
    Object& screen = t.parent[2]->addChild("fixture");
    screen.setActive(false);
    Object& list = screen.addChild("list");
    int made = 0;
    list.deferChildren([&](Object& l) {
        ++made;
        Object& row = l.addChild("row");
        row.addChild("own").add<Label>("Close");
        row.addChild("numbered").add<Label>("Level 7");
        row.addChild("player").add<Label>().setPlayerText("Close");
        // A label of the table's list 3 ("Claim"): its list writes it, not the game's texts.
        t.bindmade(3, 8, row.addChild("bound").add<Label>("scene"));
    });
    for (size_t step = 0; step <= m.switches.size() + 1; ++step) {
        if (step == m.madeAfter) {
            EXPECT_EQ(made, 0) << "no walk makes the row";
            list.childCount();
        }
        if (step == 0) w.engine.advanceSeconds(1.1);   // the start's walk
        else if (step <= m.switches.size()) t.changelang(m.switches[step - 1]);
        w.engine.advanceFrames(1);
    }
    auto text = [&](const char* label) { return w.comp<Label>(t.parent[2]->path() + "/fixture/list/row/" + label).text(); };
    EXPECT_EQ(text("own"), m.own);
    EXPECT_EQ(text("numbered"), m.numbered);
    EXPECT_EQ(text("player"), "Close");
    EXPECT_EQ(text("bound"), "Claim") << "the shop was never shown";
    EXPECT_EQ(made, 1);
}

// The scene's hidden lists stay unmade through a Turkish start and switches: it holds what an
// English start holds.
TEST(MadeRowsScene, LanguageWalksMakeNoHiddenRows) {
    auto started = [](int language, HubWorld& w) {
        w.comp<data1>("local").into[7] = language;
        w.pasttutorial();
        ASSERT_TRUE(w.load());
        w.engine.advanceSeconds(1.1);
    };
    HubWorld en, tr;
    started(0, en);
    started(3, tr);
    const size_t english = en.engine.scene().componentCount();
    EXPECT_EQ(tr.engine.scene().componentCount(), english);
    translation& t = tr.comp<translation>("texts");
    for (int language : {0, 3, 5, 0}) {
        t.changelang(language);
        tr.engine.advanceFrames(1);
        EXPECT_EQ(tr.engine.scene().componentCount(), english) << "after a switch to " << language;
    }
}

INSTANTIATE_TEST_SUITE_P(
    , MadeRows,
    ::testing::Values(Made{"EnglishStart", 0, {}, 2, "Close", "Level 7"},
                      Made{"BeforeASwitch", 0, {3}, 1, "Kapat", "Seviye 7"},
                      Made{"AfterASwitch", 0, {3}, 3, "Kapat", "Seviye 7"},
                      Made{"BetweenTwoSwitches", 0, {3, 0}, 2, "Close", "Level 7"},
                      Made{"AfterTwoSwitches", 0, {3, 0}, 4, "Close", "Level 7"},
                      Made{"BeforeATurkishStart", 3, {}, 0, "Kapat", "Seviye 7"},
                      Made{"AfterATurkishStart", 3, {}, 2, "Kapat", "Seviye 7"},
                      Made{"AfterALanguageWithoutTexts", 3, {5}, 3, "Kapat", "Seviye 7"},
                      Made{"BackToTurkishAfterOne", 0, {3, 5, 0, 5, 3}, 7, "Kapat", "Seviye 7"}),
    [](const ::testing::TestParamInfo<Made>& i) { return std::string(i.param.what); });

// Every label of the scene, its rows all made, by path in scene order: its text, and the
// list and number the panel label table knows it by.
std::vector<std::string> everylabel(HubWorld& w) {
    std::vector<std::string> out;
    const std::function<void(const Object&)> walk = [&](const Object& o) {
        if (const Label* l = o.get<Label>()) out.push_back(o.path() + ": " + l->text());
        for (const auto& c : o.children()) walk(*c);
    };
    walk(w.engine.scene().root());
    const translation& t = w.comp<translation>("texts");
    for (size_t list = 0; list < t.texts.size(); ++list)
        for (size_t i = 0; i < t.texts[list].size(); ++i)
            if (const Label* l = t.texts[list][i].get())
                out.push_back(std::to_string(list + 1) + "/" + std::to_string(i) + " " + l->object().path());
    return out;
}

// The same steps with the hidden rows made at once and made only at the end: each label of the
// scene reads the same, those the binding file names in rows made later included. (An English
// start made at once is checked by the binding problems.)
TEST(MadeRowsScene, RowsMadeLateReadAsRowsMadeAtOnce) {
    struct Case {
        const char* what;
        int start;
        std::vector<int> switches;
        std::vector<std::string> shown;   // panels shown after the switches
    };
    const Case cases[] = {
        {"a switch to Turkish", 0, {3}, {}},
        {"a Turkish start, its lists shown", 3, {}, {"mainob/klair/screen", "mainob/sarena/screen", "mainob/guild/screen"}},
        {"Turkish and back", 0, {3, 0}, {"mainob/guildshop/screen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> read[2];
        for (const bool atonce : {true, false}) {
            HubWorld w;
            w.comp<data1>("local").into[7] = c.start;
            w.pasttutorial();
            ASSERT_TRUE(w.load());
            if (atonce) everylabel(w);
            w.engine.advanceSeconds(1.1);
            for (int language : c.switches) {
                w.comp<translation>("texts").changelang(language);
                w.engine.advanceFrames(1);
            }
            for (const std::string& panel : c.shown) w.find(panel)->setActive(true);
            w.engine.advanceFrames(2);
            read[atonce] = everylabel(w);
            // Each label the binding file names is the table's, whenever its row was made.
            const translation& t = w.comp<translation>("texts");
            for (const textbinding& b : *readbindings(w.engine.data())) {
                if (b.list == "stray") continue;
                const Object* panel = b.panel.empty() ? &w.engine.scene().root() : w.find(b.panel);
                const auto& held = t.texts[static_cast<size_t>(std::stoi(b.list) - 1)];
                for (const textbinding::label& l : b.labels) {
                    const Object* o = l.path[0] == '/' ? w.find(l.path.substr(1)) : panel->find(l.path);
                    const Label* label = o ? o->get<Label>() : nullptr;
                    ASSERT_NE(label, nullptr) << l.path;
                    const size_t at = static_cast<size_t>(l.index);
                    EXPECT_TRUE(at < held.size() && held[at].get() == label) << "list " << b.list << " " << l.path;
                }
            }
        }
        ASSERT_EQ(read[0].size(), read[1].size());
        for (size_t i = 0; i < read[0].size(); ++i) EXPECT_EQ(read[0][i], read[1][i]);
    }
}

}  // namespace
}  // namespace gm
