// Deferred children: made on first need, and from then on as if they had been made at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {
namespace {

class ticker : public Comp<ticker> {
public:
    int updates = 0;
    void update(float) override { ++updates; }
};

class SceneDeferred : public ::testing::Test {
protected:
    // screen (hidden) / list (deferred: rows row0, row1 with a label and a ticker) / after
    Object& makeList() {
        Object& screen = scene.create("screen");
        screen.setActive(false);
        Object& list = screen.addChild("list");
        list.deferChildren([this](Object& l) {
            ++made;
            for (int i = 0; i < 2; ++i) {
                Object& row = l.addChild("row" + std::to_string(i));
                row.add<Label>("text" + std::to_string(i));
                row.add<ticker>();
            }
        });
        screen.addChild("after");
        return list;
    }
    std::vector<std::string> names(const Object& o) {
        std::vector<std::string> out;
        for (auto& c : o.children()) out.push_back(c->name());
        return out;
    }
    Engine engine{EngineOptions{}};
    Scene& scene = engine.scene();
    int made = 0;
};

TEST_F(SceneDeferred, AnyQuestionAboutTheChildrenMakesThemOnce) {
    const std::vector<std::pair<const char*, std::function<void(Scene&, Object&)>>> asks = {
        {"a path into them", [](Scene& s, Object&) { EXPECT_NE(s.find("screen/list/row1"), nullptr); }},
        {"the count", [](Scene&, Object& l) { EXPECT_EQ(l.childCount(), 2u); }},
        {"a child by place", [](Scene&, Object& l) { EXPECT_EQ(l.childAt(0)->name(), "row0"); }},
        {"a walk from above",
         [](Scene& s, Object&) { EXPECT_EQ(s.root().getAllInChildren<Label>().size(), 2u); }},
        {"a search from above",
         [](Scene& s, Object&) { EXPECT_NE(s.root().getInChildren<ticker>(), nullptr); }},
        {"a copy", [](Scene& s, Object& l) { EXPECT_EQ(s.instantiate(l).childCount(), 2u); }},
        {"showing the screen", [](Scene&, Object& l) { l.parent()->setActive(true); }},
    };
    for (const auto& [what, ask] : asks) {
        SCOPED_TRACE(what);
        scene.clear();
        made = 0;
        Object& list = makeList();
        EXPECT_EQ(made, 0);
        ask(scene, list);
        EXPECT_EQ(made, 1);
        EXPECT_EQ(names(list), (std::vector<std::string>{"row0", "row1"}));
        EXPECT_EQ(scene.find("screen/list/row0")->get<Label>()->text(), "text0");
        EXPECT_EQ(made, 1);
    }
}

TEST_F(SceneDeferred, ChildrenAddedLaterComeAfterTheDeferredOnes) {
    Object& list = makeList();
    list.addChild("extra");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(names(list), (std::vector<std::string>{"row0", "row1", "extra"}));
    Object& other = scene.create("other");
    Object& moved = other.addChild("moved");
    Object& list2 = scene.create("list2");
    list2.setActive(false);
    list2.deferChildren([](Object& l) { l.addChild("first"); });
    moved.setParent(list2);
    EXPECT_EQ(names(list2), (std::vector<std::string>{"first", "moved"}));
    // Two builders on one object: both wait for the first need, the earlier one's first.
    Object& list3 = scene.create("list3");
    list3.setActive(false);
    int runs = 0;
    list3.deferChildren([&runs](Object& l) {
        ++runs;
        l.addChild("a");
    });
    list3.deferChildren([&runs](Object& l) {
        ++runs;
        l.addChild("b");
    });
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(names(list3), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(runs, 2);
}

// A child made at once beside the deferred ones is found without making them; a path
// past it or a name it does not have makes them.
TEST_F(SceneDeferred, APathToAChildMadeAtOnceLeavesTheDeferredOnesUnmade) {
    Object& screen = scene.create("screen");
    screen.setActive(false);
    Object& l = screen.addChild("list");
    l.addChild("head").addChild("title");
    l.deferChildren([this](Object& o) {
        ++made;
        o.addChild("row0");
    });
    EXPECT_NE(scene.find("screen/list/head/title"), nullptr);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(scene.find("screen/list/none"), nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(names(l), (std::vector<std::string>{"head", "row0"}));
}

TEST_F(SceneDeferred, ShownChildrenRunTheirFramesAndHiddenOnesNever) {
    Object& list = makeList();
    engine.advanceFrames(2);
    EXPECT_EQ(made, 0);
    list.parent()->setActive(true);
    engine.advanceFrames(2);
    ASSERT_EQ(made, 1);
    EXPECT_EQ(scene.find("screen/list/row0")->get<ticker>()->updates, 2);
    list.parent()->setActive(false);
    engine.advanceFrames(1);
    EXPECT_EQ(scene.find("screen/list/row1")->get<ticker>()->updates, 2);
    // Deferred under a shown parent: made at once.
    Object& shown = scene.create("shown");
    shown.deferChildren([](Object& l) { l.addChild("row"); });
    EXPECT_EQ(shown.childCount(), 1u);
}

// A copy's references point into the copy, and the template's stay in the template, though
// the template's deferred children were made only for the first copy.
TEST_F(SceneDeferred, CopiesOfATemplateWithDeferredChildrenKeepTheirOwnReferences) {
    struct holder : Comp<holder> {
        Ref<Label> text;
    };
    Object& tmpl = scene.create("tmpl");
    tmpl.setActive(false);
    tmpl.deferChildren([](Object& t) {
        Object& row = t.addChild("row");
        row.add<holder>().text = row.addChild("text").add<Label>("x");
    });
    Object& first = scene.instantiate(tmpl);
    Object& second = scene.instantiate(tmpl);
    for (Object* o : {&tmpl, &first, &second}) {
        Object* row = o->find("row");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->get<holder>()->text.get(), o->find("row/text")->get<Label>());
    }
}

TEST_F(SceneDeferred, AnObjectDestroyedOrClearedFirstNeverMakesThem) {
    Object& list = makeList();
    scene.destroy(list.parent());
    EXPECT_EQ(made, 0);
    makeList();
    scene.clear();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(scene.componentCount(), 0u);
}

// A component's rows of a deferred list: reading them makes the list, once; a list gone
// before anyone read them leaves none and makes none.
TEST_F(SceneDeferred, RowsKeptOfADeferredListAreMadeWhenRead) {
    ListRows<Ref<Label>> rows;
    auto deferred = [&](const std::string& name) -> Object& {
        Object& list = scene.create(name);
        list.setActive(false);
        rows.list = list;
        list.deferChildren([&rows, this](Object& l) {
            ++made;
            for (int i = 0; i < 3; ++i) rows.made.push_back(l.addChild(std::to_string(i)).add<Label>(std::to_string(i)));
        });
        return list;
    };
    deferred("list");
    EXPECT_EQ(made, 0);
    ASSERT_EQ(rows().size(), 3u);
    EXPECT_EQ(rows()[2]->text(), "2");
    EXPECT_EQ(rows()[0].get(), scene.find("list/0")->get<Label>());
    EXPECT_EQ(made, 1);

    rows.made.clear();
    made = 0;
    scene.destroy(&deferred("gone"));
    EXPECT_TRUE(std::as_const(rows)().empty());
    EXPECT_EQ(made, 0);
}

TEST_F(SceneDeferred, MarksSetBeforeTheRowsAreMadeAreTakenAsTheyAreMade) {
    LateShows marks;
    marks.reset(3);
    Object& list = scene.create("marks");
    list.setActive(false);
    list.deferChildren([&marks, this](Object& l) {
        ++made;
        for (size_t i = 0; i < 3; ++i) marks.made(i, l.addChild("mark" + std::to_string(i)));
    });
    marks.set(0, true);
    marks.set(2, true);
    marks.set(2, false);
    marks.set(7, true);   // past the end: nothing
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(marks.at(0));
    EXPECT_FALSE(marks.at(7));

    list.setActive(true);
    ASSERT_EQ(made, 1);
    const bool shownafter[] = {true, false, false};
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(scene.find("marks/mark" + std::to_string(i))->activeSelf(), shownafter[i]) << i;
    // Once made, a mark follows each change at once.
    marks.set(1, true);
    EXPECT_TRUE(scene.find("marks/mark1")->activeSelf());
    marks.set(0, false);
    EXPECT_FALSE(scene.find("marks/mark0")->activeSelf());
}

}  // namespace
}  // namespace gm
