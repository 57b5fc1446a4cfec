// The scene's word that deferred children were made, and walks that pass over those not made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {
namespace {

class SceneChildrenMade : public ::testing::Test {
protected:
    SceneChildrenMade() { listen(); }
    void listen() {
        scene.onChildrenMade([this](Object& o) {
            told.push_back(o.path() + " (" + std::to_string(o.madeChildren().size()) + ")");
        });
    }
    // A hidden screen holding a deferred list of `rows` rows, each with a label.
    Object& list(const std::string& name, int rows) {
        Object& screen = scene.create(name);
        screen.setActive(false);
        Object& l = screen.addChild("list");
        l.deferChildren([rows](Object& o) {
            for (int i = 0; i < rows; ++i) o.addChild("row" + std::to_string(i)).add<Label>("text");
        });
        return l;
    }
    Engine engine{EngineOptions{}};
    Scene& scene = engine.scene();
    std::vector<std::string> told;
};

TEST_F(SceneChildrenMade, AWalkOfTheMadeChildrenMakesNothing) {
    Object& l = list("screen", 3);
    int labels = 0;
    const std::function<void(const Object&)> walk = [&](const Object& o) {
        labels += o.get<Label>() != nullptr;
        for (auto& c : o.madeChildren()) walk(*c);
    };
    walk(scene.root());
    EXPECT_EQ(labels, 0);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(scene.componentCount(), 0u);
    EXPECT_EQ(l.childCount(), 3u);
    walk(scene.root());
    EXPECT_EQ(labels, 3);
    EXPECT_EQ(told, (std::vector<std::string>{"screen/list (3)"}));
}

// Each way of making is told once, after the rows are all there; what a row makes of its own
// while it is made comes with it, and a making that asks for another list's rows tells both.
TEST_F(SceneChildrenMade, EachMakingIsToldOnceWhenItIsDone) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> run;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"a path", [](Scene& s) { EXPECT_NE(s.find("a/list/row1"), nullptr); }, {"a/list (2)"}},
        {"shown", [](Scene& s) { s.find("a")->setActive(true); }, {"a/list (2)"}},
        {"a copy",
         [](Scene& s) { s.instantiate(*s.find("a"), s.find("b")); },
         {"a/list (2)"}},
        {"a new child",
         [](Scene& s) { s.find("a")->child("list")->addChild("extra"); },
         {"a/list (2)"}},
        {"rows with deferred parts made with them",
         [](Scene& s) {
             Object& l = *s.find("b")->child("list");
             l.deferChildren([](Object& o) {
                 Object& part = o.addChild("part");
                 part.deferChildren([](Object& p) { p.addChild("inner").add<Label>("x"); });
                 part.childCount();
             });
             l.childCount();
         },
         {"b/list (3)"}},
        {"rows that read another list",
         [](Scene& s) {
             Object& l = *s.find("b")->child("list");
             l.deferChildren([&s](Object&) { s.find("a/list")->childCount(); });
             l.childCount();
         },
         {"a/list (2)", "b/list (2)"}},
        {"a list destroyed before it is read", [](Scene& s) { s.destroy(s.find("a")); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.clear();
        listen();
        list("a", 2);
        list("b", 2);
        told.clear();
        c.run(scene);
        EXPECT_EQ(told, c.told);
    }
}

TEST_F(SceneChildrenMade, AClearedSceneForgetsItsListener) {
    scene.clear();
    Object& l = list("screen", 1);
    l.childCount();
    EXPECT_TRUE(told.empty());
}

}  // namespace
}  // namespace gm
