/*
 * Drives the summon help panel by taps in a loaded hub world and compares what it draws with the
 * hero templates held by the battle component. The fixture opens the summon screen and then the
 * panel, so its tests start at kind 0 in form 0. From there they step through a group's kinds,
 * change group and cycle forms, reading the labels, the index and the model on the stand. The last
 * test builds its own world, because it needs the panel before anyone has opened it.
 */
#include "progression/sumhelp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "battle/battlesys.h"
#include "core/records.h"
#include "gear/skillsdisc.h"
#include "heroes/mainhero.h"
#include "platform/widgets.h"
#include "texts/translation.h"

namespace gm {
namespace {

using test::HubWorld;

const std::string P = "mainob/summon/screen/sumhelp/";

class SummonHelp : public ::testing::Test {
protected:
    void SetUp() override {
        // Stored before the load, which is what brings the value into the world. A failed load
        // ends SetUp with a fatal failure, and the test body is then skipped.
        w.put(w.user("tutorailstate"), 3);
        ASSERT_TRUE(w.load());
        w.engine.advanceFrames(1);
        tap("mainob/summon/enter");
        tap("mainob/summon/screen/help");
    }
    void tap(const std::string& path, std::source_location at = std::source_location::current()) { w.tap(path, at); }
    std::string label(const std::string& name) { return w.comp<Label>(P + name).text(); }
    sumhelp& help() { return w.comp<sumhelp>("mainob/summon/screen/sumhelp"); }
    const hero& tmpl(int kind) { return *w.comp<battlesys>("battle").herotemplates[static_cast<size_t>(kind)]; }
    Object& stand() { return *w.find(P + "stand"); }
    // The kinds shown by `n` taps of a control.
    std::vector<int> steps(const std::string& control, int n) {
        // The kind on show before the first tap is the first entry, so n taps give n + 1 numbers.
        std::vector<int> out = {help().savedindex};
        for (int i = 0; i < n; ++i) {
            tap(P + control);
            out.push_back(help().savedindex);
        }
        return out;
    }

    HubWorld w;
};

TEST_F(SummonHelp, OpensOnTheFirstDKindInFormZero) {
    const hero& t = tmpl(0);
    EXPECT_EQ(label("name"), t.heroname);
    // The cast drops the fraction, so a stat of 120.7 is expected as 120.
    EXPECT_EQ(label("health"), std::to_string(static_cast<int>(t.maxhealth)));
    EXPECT_EQ(label("attack"), std::to_string(static_cast<int>(t.dmg)));
    EXPECT_EQ(label("defence"), std::to_string(static_cast<int>(t.defence)));
    EXPECT_EQ(label("speed"), std::to_string(static_cast<int>(t.speed)));
    const skillsdisc& texts = w.comp<skillsdisc>("mainob/skillsdisc");
    EXPECT_EQ(label("skill1"), texts.skill1(0));
    EXPECT_EQ(label("skill3"), texts.skill3(0));
    EXPECT_FALSE(label("skill2").empty());
    const mainhero& main = w.comp<mainhero>("mainob/mainhero");
    ASSERT_FALSE(main.skills2.empty());
    EXPECT_EQ(w.comp<Image>(P + "icon2").sprite, main.skills2[0]);
    ASSERT_EQ(stand().childCount(), 1u);
    Object* model = stand().childAt(0);
    EXPECT_EQ(model->name(), t.anis()[0]->name());
    EXPECT_EQ(model->sortingOrder, 12);
    // The size is relative to the template's own scale, so templates of different sizes each keep
    // their proportion at 0.6.
    EXPECT_FLOAT_EQ(model->scale.x, t.anis()[0]->scale.x * 0.6f);
    EXPECT_TRUE(model->activeSelf());
}

TEST_F(SummonHelp, StepsWrapWithinTheGroup) {
    struct group {
        const char* control;
        int first, last;
    };
    const group groups[] = {{"multi0", 0, 4}, {"multi20", 20, 24}, {"multi35", 35, 39}, {"multi40", 40, 54}};
    for (const group& g : groups) {
        SCOPED_TRACE(g.control);
        tap(P + g.control);
        const int n = g.last - g.first + 1;
        std::vector<int> forward, backward = {g.first};
        // n taps make a full turn. For 35 to 39 the forward list is 35, 36, 37, 38, 39, 35 and the
        // backward one 35, 39, 38, 37, 36, 35. Both end on the first kind, so the backward run can
        // start where the forward one stopped.
        for (int i = 0; i <= n; ++i) forward.push_back(g.first + i % n);
        for (int i = 0; i < n; ++i) backward.push_back(g.last - i);
        EXPECT_EQ(steps("next", n), forward);
        EXPECT_EQ(steps("back", n), backward);
        EXPECT_EQ(label("name"), tmpl(g.first).heroname);
        EXPECT_EQ(stand().childCount(), 1u) << "the previous model is gone";
    }
}

TEST_F(SummonHelp, FormsCycleAndSurviveAGroupChange) {
    std::vector<std::string> labels, models;
    for (int i = 0; i < 3; ++i) {
        tap(P + "nextt");
        labels.push_back(label("showtlvl"));
        models.push_back(stand().childAt(0)->name());
    }
    // The label counts from 1 while the form counts from 0: the first tap goes from form 0 to 1
    // and reads 2, and the third wraps to form 0 and reads 1.
    EXPECT_EQ(labels, (std::vector<std::string>{"Transcend-2", "Transcend-3", "Transcend-1"}));
    EXPECT_EQ(models, (std::vector<std::string>{tmpl(0).anis()[1]->name(), tmpl(0).anis()[2]->name(),
                                                tmpl(0).anis()[0]->name()}));
    tap(P + "nextt");
    tap(P + "multi15");
    EXPECT_EQ(help().transstate, 1);
    EXPECT_EQ(help().savedindex, 15);
    ASSERT_EQ(stand().childCount(), 1u);
    EXPECT_EQ(stand().childAt(0)->name(), tmpl(15).anis()[1]->name());

    // A group that is no grade's first kind changes nothing.
    help().multi(17);
    help().multi(45);
    EXPECT_EQ(help().multiplier, 15);

    // In Turkish the label takes the Turkish text.
    w.comp<data1>("local").into[7] = 3;
    // The form was left at 1, so this tap moves it to 2 and the label reads 3.
    tap(P + "nextt");
    EXPECT_EQ(label("showtlvl"), "Aşkınlık-3");
}

}  // namespace
}  // namespace gm

namespace gm {
namespace {

// The panel past its title waits for its first showing, which writes it in the language
// chosen meanwhile, its copy of the title below the rest.
TEST(SummonHelpPanel, IsMadeAtItsFirstShowingInTheLanguageSetMeanwhile) {
    // A world of its own, since the fixture's SetUp would open the panel before the language is
    // changed.
    HubWorld w;
    w.put(w.user("tutorailstate"), 3);
    ASSERT_TRUE(w.load());
    w.engine.advanceSeconds(1.1);
    Object& panel = *w.find("mainob/summon/screen/sumhelp");
    EXPECT_TRUE(panel.childrenWaiting());
    w.comp<translation>("texts").changelang(3);
    w.engine.advanceFrames(1);
    w.tap("mainob/summon/enter");
    w.engine.advanceFrames(1);
    EXPECT_TRUE(panel.childrenWaiting()) << "the summon screen alone";
    w.tap("mainob/summon/screen/help");
    w.engine.advanceFrames(1);
    EXPECT_FALSE(panel.childrenWaiting());
    EXPECT_EQ(w.comp<Label>(P + "rates/common").text(),
              "Ortak kitap: %80 D-Kahraman, %20 C-Kahraman<br>10 Çağırma, en az 1 C-Kahraman garanti eder.");
    EXPECT_EQ(w.comp<Label>(P + "extra/rates").text(), "ORANLAR");
    EXPECT_EQ(panel.madeChildren().front()->name(), "title");
    EXPECT_EQ(panel.madeChildren().back()->name(), "extra");
    EXPECT_EQ(w.comp<Label>(P + "name").text(), w.comp<battlesys>("battle").herotemplates[0]->heroname);
}

}  // namespace
}  // namespace gm
