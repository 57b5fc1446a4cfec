/*
 * Drives small scenes through a real Engine, a frame or a stretch of seconds at a time, and checks
 * the order components run in, how objects are found and moved, and what destroying, clearing,
 * copying and reloading do to calls and references. The probe components append their start,
 * update and destroy to one shared log, which the tests compare whole, so an extra, lacking or
 * misplaced entry fails. The unit component carries references whose targets are checked after its
 * tree is copied. Nothing runs between the explicit advance calls, so a test can look at the state
 * just before and just after a frame.
 */
#include "platform/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine.h"
#include "platform/widgets.h"

namespace gm {
namespace {

// Shared by every probe and by bulky, whichever scene they are in. The fixture empties it before a
// test, and a test that compares twice empties it again in between, because the comparisons are
// against the full contents.
std::vector<std::string> trace;

// Records its lifecycle; `tag` names it in the trace.
class probe : public Comp<probe> {
public:
    explicit probe(std::string t = "") : tag(std::move(t)) {}
    // Copied along with the component, so a template and its copy write identical entries; tests
    // tell them apart by how many entries there are.
    std::string tag;
    int updates = 0;
    // Starts at a value no frame here passes, so a step of 0 from a frozen clock cannot be
    // mistaken for an update that never came.
    float lastDt = -1;
    void start() override { trace.push_back(tag + ".start"); }
    void update(float dt) override {
        ++updates;
        lastDt = dt;
        trace.push_back(tag + ".update");
    }
    void onDestroy() override { trace.push_back(tag + ".destroy"); }
};

// A unit-like component holding references into its own object tree and out of it.
class unit : public Comp<unit> {
public:
    std::vector<ObjRef> anis;
    Ref<Label> hpLabel;
    Ref<probe> self;
    ObjRef outside;
    // Unlike the references above, this is neither redirected when the tree is copied nor cleared
    // when its label is destroyed.
    Label* raw = nullptr;
    int hits = 0;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { trace.clear(); }
    Engine engine{EngineOptions{}};
    // Bound to the engine's own scene, so engine has to stay declared above it: members are
    // initialised in the order of declaration.
    Scene& scene = engine.scene();
};

TEST_F(SceneTest, ComponentsStartOnceThenUpdateInCreationOrderWhileActive) {
    Object& a = scene.create("a");
    Object& b = scene.create("b");
    a.add<probe>("a1");
    b.add<probe>("b1");
    // Added last on purpose: its object is older than b, yet it must run after b1, since the order
    // is that of the components and not of the objects.
    a.add<probe>("a2");
    engine.advanceFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a1.start", "a1.update", "b1.start", "b1.update", "a2.start",
                                               "a2.update"}));
    trace.clear();
    b.setActive(false);
    // get gives the first probe on the object, which is a1. One component is thus silenced by its
    // own flag and b1 by its object's, while a2 goes on running beside the disabled a1.
    a.get<probe>()->enabled = false;
    engine.advanceFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a2.update"}));
}

TEST_F(SceneTest, AComponentAddedDuringAFrameFirstRunsInTheNextFrame) {
    Object& host = scene.create("host");
    struct spawner : Comp<spawner> {
        void update(float) override {
            if (!done) object().addChild("late").add<probe>("late");
            done = true;
        }
        bool done = false;
    };
    host.add<spawner>();
    engine.advanceFrames(1);
    // The child and its probe already exist by now, but they were made while the frame was under
    // way, so neither start nor update has reached them.
    EXPECT_TRUE(trace.empty());
    engine.advanceFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"late.start", "late.update"}));
}

TEST_F(SceneTest, PathsFindHiddenObjectsAndChildrenKeepTheirOrder) {
    Object& ui = scene.create("ui");
    Object& panel = ui.addChild("panel");
    panel.setActive(false);
    Object& row = panel.addChild("row");
    panel.addChild("row2");
    EXPECT_EQ(scene.find("ui/panel/row"), &row);
    EXPECT_EQ(row.path(), "ui/panel/row");
    EXPECT_EQ(scene.find("ui/missing/row"), nullptr);
    // Being hidden comes down from panel, while the row's own flag stays on; showing panel again
    // would bring the row back without touching it.
    EXPECT_FALSE(row.activeInHierarchy());
    EXPECT_TRUE(row.activeSelf());
    ASSERT_EQ(panel.childCount(), 2u);
    EXPECT_EQ(panel.childAt(1)->name(), "row2");
    row.add<Label>("x");
    panel.childAt(1)->add<Label>("y");
    auto labels = ui.getAllInChildren<Label>();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->text(), "x");
    // With false the search leaves out what is hidden. Both labels sit under the hidden panel, so
    // the two found by the default search drop to none.
    EXPECT_TRUE(ui.getAllInChildren<Label>(false).empty());
}

// Rows named alike: only the whole name finds a child, the first of equal names wins.
TEST_F(SceneTest, AChildIsFoundByItsWholeName) {
    Object& list = scene.create("list");
    Object& r10 = list.addChild("row10");
    Object& r20 = list.addChild("row20");
    Object& r11 = list.addChild("row11");
    // An empty name is a name like any other and can be looked up, as the check below does.
    Object& blank = list.addChild("");
    list.addChild("row20");
    EXPECT_EQ(list.child("row10"), &r10);
    EXPECT_EQ(list.child("row11"), &r11);
    EXPECT_EQ(list.child("row20"), &r20);
    EXPECT_EQ(list.child(""), &blank);
    // The three misses each differ from a real name in another way: row1 is only the beginning of
    // one, row21 differs in the last letter and xow10 in the first. A lookup that compared just a
    // part or the length of the name would let one of them through.
    EXPECT_EQ(list.child("row1"), nullptr);
    EXPECT_EQ(list.child("row21"), nullptr);
    EXPECT_EQ(list.child("xow10"), nullptr);
    EXPECT_EQ(scene.find("list/row11"), &r11);
}

TEST_F(SceneTest, ReparentingUnderADescendantIsRefused) {
    Object& a = scene.create("a");
    Object& b = a.addChild("b");
    Object& c = b.addChild("c");
    // Carrying this out would close a ring, a under c under b under a, cut off from the root. The
    // call leaves the tree as it was, hence a is still at the top and c still under b.
    a.setParent(c);
    EXPECT_EQ(a.parent(), &scene.root());
    EXPECT_EQ(c.parent(), &b);
    c.setParent(a);
    EXPECT_EQ(c.parent(), &a);
    // A reparented object goes behind the children already there: b has place 0, so c gets 1 until
    // it is moved to the front.
    EXPECT_EQ(c.siblingIndex(), 1);
    c.setSiblingIndex(0);
    EXPECT_EQ(a.childAt(0), &c);
}

TEST_F(SceneTest, ADestroyedObjectsPendingCallsNeverRun) {
    Object& parent = scene.create("parent");
    Object& child = parent.addChild("child");
    auto& p = parent.add<probe>("p");
    auto& c = child.add<probe>("c");
    int runs = 0;
    p.invoke("once", 0.5, [&] { ++runs; });
    c.invoke("once", 0.5, [&] { ++runs; });
    c.invokeRepeating("tick", 0.1, 0.1, [&] { ++runs; });
    EXPECT_TRUE(c.isInvoking("tick"));
    engine.advanceSeconds(0.25);
    // Both runs are the repeating call's, at 0.1 and 0.2 seconds; the two single calls are not due
    // until 0.5. Since the count is still 2 at the end, none of the three ran after the destroy.
    EXPECT_EQ(runs, 2);
    scene.destroy(&parent);     // the child goes with it
    EXPECT_EQ(engine.loop().pendingCount(), 0u);
    EXPECT_FALSE(c.isInvoking("tick"));
    // Within the frame of its destruction a component cannot schedule any more.
    c.invoke("late", 0, [&] { ++runs; });
    EXPECT_EQ(engine.loop().pendingCount(), 0u);
    engine.advanceSeconds(2);
    EXPECT_EQ(runs, 2);
}

TEST_F(SceneTest, ADelayedDestroyDropsTheCallsDueAfterIt) {
    Object& o = scene.create("unit");
    auto& u = o.add<probe>("u");
    std::vector<double> ran;
    u.invoke("before", 1.0, [&] { ran.push_back(1.0); });
    u.invoke("after", 2.0, [&] { ran.push_back(2.0); });
    // Falls between the two calls, so the one due at 1.0 must still run and the one due at 2.0
    // must not.
    scene.destroy(&o, 1.5);
    engine.advanceSeconds(1.4);
    EXPECT_FALSE(o.destroyed());
    engine.advanceSeconds(5);
    EXPECT_EQ(ran, (std::vector<double>{1.0}));
    // Looked up by name, because by now o refers to an object that was destroyed well over a frame
    // ago.
    EXPECT_EQ(scene.find("unit"), nullptr);
}

TEST_F(SceneTest, ClearingTheSceneDropsDelayedDestroysAndCalls) {
    Object& o = scene.create("unit");
    auto& u = o.add<probe>("u");
    scene.create("idle").add<probe>("i");
    int runs = 0;
    u.invoke("later", 1.0, [&] { ++runs; });
    // Leaves a destroy pending for an object that the clear removes first. The clear must drop it
    // together with the invoked call, or it would come due for something already gone.
    scene.destroy(&o, 0.5);
    scene.clear();
    EXPECT_EQ(engine.loop().pendingCount(), 0u);
    engine.advanceSeconds(2);
    EXPECT_EQ(runs, 0);
}

TEST_F(SceneTest, ReferencesToDestroyedObjectsReadAbsent) {
    Object& o = scene.create("o");
    Object& kid = o.addChild("kid");
    Label& label = kid.add<Label>("hp");
    ObjRef ro(o), rk(kid);
    Ref<Label> rl(label);
    EXPECT_TRUE(ro && rk && rl);
    int answered = 0;
    // The wrapped callback is tied to the label's life: it passes its argument on while the label
    // exists and does nothing afterwards, so the caller holding it need not know.
    auto answer = label.safe([&](int n) { answered += n; });
    answer(1);
    EXPECT_EQ(answered, 1);

    scene.destroy(&o, 0.5);
    // The destroy is due at 0.5: at 0.2 the references still hold, and the next step takes the
    // time to 0.7, past it. The kid and its label go with their parent.
    engine.advanceSeconds(0.2);
    EXPECT_TRUE(rk);
    engine.advanceSeconds(0.5);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rk);
    EXPECT_FALSE(rl);
    EXPECT_EQ(rl.get(), nullptr);
    EXPECT_FALSE(shown(ro));
    show(ro);   // harmless on an absent reference
    answer(1);  // a late database answer does nothing
    EXPECT_EQ(answered, 1);
    // Still absent once the memory is gone.
    engine.advanceFrames(2);
    EXPECT_FALSE(rl);
    std::vector<ObjRef> list{ro, nullptr, ObjRef(scene.create("alive"))};
    EXPECT_FALSE(list[0]);
    EXPECT_FALSE(list[1]);
    EXPECT_TRUE(list[2]);
}

// Too big to live in its object: made apart.
class bulky : public Comp<bulky> {
public:
    // Sized from the limit itself, so it stays too big for the inline space if that limit is
    // changed.
    char bytes[2 * Object::kInlineBytes] = {};
    void onDestroy() override { trace.push_back("bulky.destroy"); }
};

// Small components live in their object and big ones apart; either way an object keeps them
// in the order added, finds, copies and ends each.
TEST_F(SceneTest, AnObjectKeepsItsComponentsInTheOrderAddedWhereverEachLives) {
    struct Case {
        const char* name;
        std::vector<std::string> adds;
    };
    const std::vector<Case> cases = {
        {"small first", {"label", "probe", "bulky", "image"}},
        {"big first", {"bulky", "label", "probe"}},
        {"only big", {"bulky"}},
    };
    for (const Case& c : cases) {
        trace.clear();
        Object& o = scene.create(c.name);
        std::vector<const Component*> added;
        for (const std::string& a : c.adds) {
            if (a == "label") added.push_back(&o.add<Label>("text"));
            if (a == "probe") added.push_back(&o.add<probe>("p"));
            if (a == "bulky") added.push_back(&o.add<bulky>());
            if (a == "image") added.push_back(&o.add<Image>("sprite"));
        }
        std::vector<const Component*> held;
        for (const auto& comp : o.components()) held.push_back(comp.get());
        // Compares addresses, so this checks the order and also that the object holds the very
        // components add returned.
        EXPECT_EQ(held, added) << c.name;
        Object& copy = scene.instantiate(o);
        ASSERT_EQ(copy.components().size(), added.size()) << c.name;
        for (size_t i = 0; i < added.size(); ++i)
            EXPECT_EQ(typeid(*copy.components()[i]), typeid(*added[i])) << c.name << " " << i;
        // The "only big" case has no label, so the text is checked only where there is one.
        if (const Label* l = copy.get<Label>()) {
            EXPECT_EQ(l->text(), "text") << c.name;
        }
        scene.destroy(&copy);
        scene.destroy(&o);
        std::vector<std::string> ends;
        for (const std::string& a : c.adds)
            if (a == "probe" || a == "bulky") ends.push_back(a == "probe" ? "p.destroy" : "bulky.destroy");
        std::vector<std::string> twice = ends;
        // One round comes from the copy and one from the original, both with the tag p. For "small
        // first" that is p.destroy, bulky.destroy, p.destroy, bulky.destroy; labels and images
        // write nothing. No frame has run in between, so a component gets its destroy call even if
        // it never started.
        twice.insert(twice.end(), ends.begin(), ends.end());
        EXPECT_EQ(trace, twice) << c.name;
        engine.advanceFrames(1);
    }
}

TEST_F(SceneTest, InstantiateCopiesComponentsChildrenAndState) {
    Object& templates = scene.create("templates");
    // Hides the template through its parent, so it never runs; the copy is placed under stand,
    // which is shown, and can run.
    templates.setActive(false);
    Object& tmpl = templates.addChild("hero");
    tmpl.position = {1, 2, 3};
    tmpl.scale = {2, 2, 2};
    tmpl.sortingOrder = 5;
    tmpl.rect = {10, 20, 30, 40};
    auto& pr = tmpl.add<probe>("copy");
    pr.enabled = false;
    Object& look = tmpl.addChild("look0");
    look.add<Label>("Athena");
    Object& hidden = tmpl.addChild("look1");
    hidden.setActive(false);
    hidden.addChild("deep").add<Image>("sprite-a");

    Object& stand = scene.create("stand");
    Object& copy = scene.instantiate(tmpl, &stand);
    EXPECT_EQ(copy.parent(), &stand);
    EXPECT_EQ(copy.name(), "hero");
    EXPECT_EQ(copy.position, (Vec3{1, 2, 3}));
    EXPECT_EQ(copy.scale, (Vec3{2, 2, 2}));
    EXPECT_EQ(copy.sortingOrder, 5);
    EXPECT_EQ(copy.rect, (Rect{10, 20, 30, 40}));
    ASSERT_NE(copy.get<probe>(), nullptr);
    EXPECT_NE(copy.get<probe>(), &pr);
    EXPECT_FALSE(copy.get<probe>()->enabled);
    ASSERT_NE(copy.find("look0"), nullptr);
    EXPECT_EQ(copy.find("look0")->get<Label>()->text(), "Athena");
    EXPECT_FALSE(copy.find("look1")->activeSelf());
    ASSERT_NE(copy.find("look1/deep"), nullptr);
    EXPECT_EQ(copy.find("look1/deep")->get<Image>()->sprite, "sprite-a");

    // The copy is independent of its template.
    copy.find("look0")->get<Label>()->setText("changed");
    EXPECT_EQ(look.get<Label>()->text(), "Athena");
    // A copy runs on its own: started in the next frame, in its own right.
    copy.get<probe>()->enabled = true;
    engine.advanceFrames(1);
    // The template's probe has the same tag, so had it run too, the entries would appear twice.
    EXPECT_EQ(trace, (std::vector<std::string>{"copy.start", "copy.update"}));
}

TEST_F(SceneTest, InstantiatePointsReferencesIntoTheCopy) {
    Object& outside = scene.create("outside");
    Object& tmpl = scene.create("tmpl");
    auto& u = tmpl.add<unit>();
    auto& pr = tmpl.add<probe>("p");
    Object& m0 = tmpl.addChild("m0");
    Object& m1 = tmpl.addChild("m1");
    Label& hp = m1.addChild("hp").add<Label>("100");
    // Two references into the template's tree and one empty: the first two must be redirected by
    // the copying, and the empty one must stay empty at its place.
    u.anis = {ObjRef(m0), ObjRef(m1), nullptr};
    u.hpLabel = hp;
    u.self = pr;
    u.outside = outside;
    u.raw = &hp;
    Button& b = m0.add<Button>();
    Ref<unit> target(u);
    // Captures the reference by value, so copying the button copies the handler with a reference
    // of its own, which can then be pointed at the copied unit. That is why the tap below counts
    // on cu and not on u.
    b.onClick.push_back([target] {
        if (target) target->hits++;
    });

    Object& copy = scene.instantiate(tmpl);
    unit* cu = copy.get<unit>();
    ASSERT_NE(cu, nullptr);
    ASSERT_EQ(cu->anis.size(), 3u);
    EXPECT_EQ(cu->anis[0].get(), copy.find("m0"));
    EXPECT_EQ(cu->anis[1].get(), copy.find("m1"));
    EXPECT_FALSE(cu->anis[2]);
    EXPECT_EQ(cu->hpLabel.get(), copy.find("m1/hp")->get<Label>());
    EXPECT_EQ(cu->self.get(), copy.get<probe>());
    EXPECT_EQ(cu->outside.get(), &outside);   // outside the template: unchanged
    EXPECT_EQ(cu->raw, &hp);                  // raw pointers are copied as they are
    // A handler capturing a Ref acts on the copy.
    copy.find("m0")->get<Button>()->tap();
    EXPECT_EQ(cu->hits, 1);
    EXPECT_EQ(u.hits, 0);
    // Destroying the template leaves the copy's references intact.
    scene.destroy(&tmpl);
    // These would read absent now if they still pointed at the template's children.
    EXPECT_TRUE(cu->anis[0]);
    EXPECT_TRUE(cu->hpLabel);
}

}  // namespace

// Declared outside the unnamed namespace because copiesOf is defined in another source file and
// must mean the same type; inside it, this would be a separate class and the function would not
// link.
class remote : public Comp<remote> {};
std::vector<Ref<remote>> copiesOf(const Ref<remote>& r);   // in a file that only declares remote

namespace {

TEST_F(SceneTest, ReferencesCopiedWhereTheirTargetIsOnlyDeclaredStayRight) {
    Object& tmpl = scene.create("tmpl");
    remote& r = tmpl.add<remote>();
    auto copies = copiesOf(Ref<remote>(r));
    ASSERT_EQ(copies.size(), 3u);
    // Checking starts at 1 because copiesOf moved the first element to the end: the last one took
    // over its target, and nothing is claimed about the one moved from.
    EXPECT_EQ(copies[1].get(), &r);
    EXPECT_EQ(copies[2].get(), &r);
    struct holder : Comp<holder> {
        Ref<remote> target;
    };
    tmpl.add<holder>().target = r;
    Object& copy = scene.instantiate(tmpl);
    EXPECT_EQ(copy.get<holder>()->target.get(), copy.get<remote>());
    scene.destroy(&tmpl);
    EXPECT_FALSE(copies[1]);
}

TEST_F(SceneTest, ReloadRebuildsTheSceneAndResetsTheTimeScale) {
    int builds = 0;
    engine.setSceneBuilder([&](Scene& s) {
        ++builds;
        // The build number goes into the tag, since the object's name is the same after a reload
        // and could not show which build it came from.
        s.create("start").add<probe>("start" + std::to_string(builds));
    });
    engine.buildScene();
    ObjRef old(scene.find("start"));
    auto* p = scene.find("start")->get<probe>();
    int runs = 0;
    p->invoke("later", 1, [&] { ++runs; });
    engine.loop().setTimeScale(0);
    engine.reloadScene();
    EXPECT_TRUE(old);   // at the end of the frame, not at once
    engine.advanceFrames(1);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(old);
    ASSERT_NE(scene.find("start"), nullptr);
    EXPECT_EQ(scene.find("start")->get<probe>()->tag, "start2");
    EXPECT_EQ(engine.loop().timeScale(), 1);
    engine.advanceSeconds(2);
    // The first build's call was due after 1 second and 2 have passed, so it was dropped with its
    // component.
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(scene.componentCount(), 1u);
}

TEST_F(SceneTest, TimeScaleFreezesPerFrameDurations) {
    auto& p = scene.create("p").add<probe>("p");
    engine.loop().setTimeScale(0);
    engine.advanceFrames(3);
    // A scale of 0 stops time but not the frames: update still comes once a frame, with a step of
    // 0.
    EXPECT_EQ(p.updates, 3);
    EXPECT_EQ(p.lastDt, 0);
    engine.loop().setTimeScale(2);
    engine.advanceFrames(1, 0.02f);
    // The frame's 0.02 seconds times the scale of 2.
    EXPECT_FLOAT_EQ(p.lastDt, 0.04f);
}

}  // namespace
}  // namespace gm
