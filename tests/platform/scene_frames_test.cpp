// Which components a frame updates, and in what order, while objects are shown, hidden,
// enabled, destroyed, reparented and copied, also from inside the frame itself.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/widgets.h"

namespace gm {
namespace {

// Logs its id on each update; runs `act` once, from inside its update.
class ticker : public Comp<ticker> {
public:
    ticker(std::vector<int>* l, int i) : log(l), id(i) {}
    std::vector<int>* log;
    int id;
    int starts = 0;
    bool updated = false;
    std::function<void()> act;
    void start() override { ++starts; }
    void update(float) override {
        log->push_back(id);
        updated = true;
        if (act) {
            auto a = std::move(act);
            act = nullptr;
            a();
        }
    }
};

// Frame work of its own, declared where the scene cannot see it.
class hiddenWork : public Comp<hiddenWork> {
public:
    int updates = 0;

private:
    void update(float) override { ++updates; }
};

class startsOnly : public Comp<startsOnly> {
public:
    int starts = 0;
    void start() override { ++starts; }
};

class updatesBase : public Comp<updatesBase> {
public:
    int updates = 0;
    void update(float) override { ++updates; }
};
class inheritsUpdate : public updatesBase {};

// Logs its id when destroyed and runs `act` then.
class farewell : public Comp<farewell> {
public:
    farewell(std::vector<int>* l, int i) : log(l), id(i) {}
    std::vector<int>* log;
    int id;
    std::function<void()> act;
    void onDestroy() override {
        log->push_back(id);
        if (act) act();
    }
};

// A scene of objects and tickers changed at random; after every frame the log must be what
// a walk over every component in creation order, asking each whether it is active and
// enabled when its turn comes, would have given.
class FrameModel {
public:
    explicit FrameModel(uint32_t seed) : rng_(seed) {
        for (int i = 0; i < 24; ++i) {
            Object* parent = objects_.empty() || pick(4) == 0 ? nullptr : objects_[pick(objects_.size())].get();
            Object& o = scene().create("o" + std::to_string(i), parent);
            objects_.emplace_back(o);
            const int n = pick(3);
            for (int k = 0; k < n; ++k) addTicker(o);
            if (pick(3) == 0) o.add<Label>("idle");   // no frame work
        }
    }

    Scene& scene() { return engine_.scene(); }

    // One random change; returns what it did, for failure messages.
    std::string change() {
        Object* o = randomObject();
        if (!o) return "none";
        switch (pick(8)) {
            case 0:
            case 1: o->setActive(!o->activeSelf()); return "toggle " + o->path();
            case 2: {
                ticker* t = randomTicker();
                if (!t) return "none";
                t->enabled = !t->enabled;
                return "enable " + std::to_string(t->id);
            }
            case 3: {
                Object* p = pick(5) == 0 ? &scene().root() : randomObject();
                if (p) o->setParent(*p);
                return "reparent " + o->path();
            }
            case 4:
                if (pick(3) != 0) return "none";
                scene().destroy(o);
                return "destroy";
            case 5: addTicker(*o); return "add to " + o->path();
            case 6: {
                if (pick(2) != 0) return "none";
                Object* under = pick(2) ? randomObject() : nullptr;
                for (const Object* a = under; a; a = a->parent())
                    if (a == o) under = nullptr;   // not into itself
                Object& copy = scene().instantiate(*o, under);
                // Copies come in the order the copying created them, this object first.
                for (ticker* t : copy.getAllInChildren<ticker>()) {
                    t->id = nextId_++;
                    t->act = nullptr;
                    t->starts = 0;
                    t->updated = false;
                    tickers_.emplace_back(t);
                    ids_.push_back(t->id);
                }
                objects_.emplace_back(copy);
                return "copy " + o->path();
            }
            default: o->setSiblingIndex(pick(3)); return "sibling " + o->path();
        }
    }

    // A frame after a change made between frames.
    void frameAfterChange(const std::string& what) {
        const size_t existing = tickers_.size();
        const std::vector<bool> before = states();
        log_.clear();
        engine_.advanceFrames(1);
        check(expectedFrom(before, before, existing, -1), what);
    }

    // A frame in which a running ticker makes the change.
    void frameWithChangeInside() {
        const size_t existing = tickers_.size();
        const std::vector<bool> before = states();
        std::vector<size_t> candidates;
        for (size_t i = 0; i < existing; ++i)
            if (before[i]) candidates.push_back(i);
        if (candidates.empty()) return frameAfterChange("nothing active");
        const size_t actor = candidates[pick(candidates.size())];
        std::string what;
        tickers_[actor]->act = [this, &what] { what = change(); };
        log_.clear();
        engine_.advanceFrames(1);
        check(expectedFrom(before, states(), existing, static_cast<int>(actor)), "inside: " + what);
    }

private:
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    Object* randomObject() {
        std::vector<Object*> alive;
        for (auto& o : objects_)
            if (o) alive.push_back(o.get());
        return alive.empty() ? nullptr : alive[pick(alive.size())];
    }
    ticker* randomTicker() {
        std::vector<ticker*> alive;
        for (auto& t : tickers_)
            if (t) alive.push_back(t.get());
        return alive.empty() ? nullptr : alive[pick(alive.size())];
    }
    void addTicker(Object& o) {
        tickers_.emplace_back(o.add<ticker>(&log_, nextId_));
        ids_.push_back(nextId_++);
    }

    std::vector<bool> states() const {
        std::vector<bool> s;
        for (auto& t : tickers_) s.push_back(t && t->activeAndEnabled());
        return s;
    }

    // Tickers up to the actor are judged as the frame found them, those after it as the
    // actor left them; tickers made during the frame wait for the next one.
    std::vector<int> expectedFrom(const std::vector<bool>& before, const std::vector<bool>& after, size_t existing,
                                  int actor) const {
        std::vector<int> ids;
        for (size_t i = 0; i < existing; ++i) {
            const bool on = static_cast<int>(i) <= actor ? before[i] : after[i];
            if (on) ids.push_back(ids_[i]);
        }
        return ids;
    }

    void check(const std::vector<int>& expected, const std::string& what) {
        EXPECT_EQ(log_, expected) << "after " << what;
        for (auto& t : tickers_) {
            if (!t) continue;
            EXPECT_EQ(t->starts, t->updated ? 1 : 0) << "ticker " << t->id;
        }
    }

    Engine engine_{EngineOptions{}};
    std::mt19937 rng_;
    std::vector<ObjRef> objects_;
    std::vector<Ref<ticker>> tickers_;
    std::vector<int> ids_;
    std::vector<int> log_;
    int nextId_ = 1;
};

class FrameModelTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(FrameModelTest, UpdatesFollowCreationOrderThroughEveryKindOfChange) {
    FrameModel m(GetParam());
    for (int step = 0; step < 400 && !::testing::Test::HasFailure(); ++step) {
        if (step % 2 == 0)
            m.frameAfterChange(m.change());
        else
            m.frameWithChangeInside();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, FrameModelTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

class SceneFramesTest : public ::testing::Test {
protected:
    Engine engine{EngineOptions{}};
    Scene& scene = engine.scene();
    std::vector<int> log;
    ticker& at(Object& o, int id) { return o.add<ticker>(&log, id); }
    std::vector<int> frame() {
        log.clear();
        engine.advanceFrames(1);
        return log;
    }
};

TEST_F(SceneFramesTest, AComponentShownDuringAFrameRunsInItOnlyWhenItComesLater) {
    Object& a = scene.create("a");
    Object& b = scene.create("b");
    Object& c = scene.create("c");
    ticker& ta = at(a, 1);
    at(b, 2);
    ticker& tc = at(c, 3);
    b.setActive(false);
    EXPECT_EQ(frame(), (std::vector<int>{1, 3}));
    // Shown by an earlier component: runs in this frame.
    ta.act = [&] { b.setActive(true); };
    EXPECT_EQ(frame(), (std::vector<int>{1, 2, 3}));
    // Hidden by an earlier one: skipped at once; shown by a later one: from the next frame.
    ta.act = [&] { b.setActive(false); };
    tc.act = [&] { b.setActive(true); };
    EXPECT_EQ(frame(), (std::vector<int>{1, 3}));
    EXPECT_EQ(frame(), (std::vector<int>{1, 2, 3}));
    // Hidden and shown again by one component: runs once, in its place.
    ta.act = [&] {
        b.setActive(false);
        c.setActive(false);
        b.setActive(true);
    };
    EXPECT_EQ(frame(), (std::vector<int>{1, 2}));
}

TEST_F(SceneFramesTest, ReparentingAndDestroyingMoveWholeSubtreesInAndOut) {
    Object& shelf = scene.create("shelf");
    shelf.setActive(false);
    Object& stage = scene.create("stage");
    Object& unit = stage.addChild("unit");
    at(unit, 1);
    Object& look = unit.addChild("look");
    at(look, 2);
    Object& spare = unit.addChild("spare");
    spare.setActive(false);
    at(spare, 3);
    at(stage, 4);
    EXPECT_EQ(frame(), (std::vector<int>{1, 2, 4}));
    unit.setParent(shelf);
    EXPECT_EQ(frame(), (std::vector<int>{4}));
    unit.setParent(stage);
    spare.setActive(true);
    EXPECT_EQ(frame(), (std::vector<int>{1, 2, 3, 4}));
    look.get<ticker>()->enabled = false;
    stage.setActive(false);
    stage.setActive(true);   // a disabled component stays out when its object is shown
    EXPECT_EQ(frame(), (std::vector<int>{1, 3, 4}));
    scene.destroy(&unit);
    EXPECT_EQ(frame(), (std::vector<int>{4}));
    EXPECT_EQ(scene.componentCount(), 1u);
}

TEST_F(SceneFramesTest, AComponentTakenOutByItsOwnStartSkipsThatUpdate) {
    struct shy : Comp<shy> {
        std::function<void(shy&)> onStart;
        int starts = 0, updates = 0;
        void start() override {
            ++starts;
            onStart(*this);
        }
        void update(float) override { ++updates; }
    };
    Object& a = scene.create("a");
    Object& b = scene.create("b");
    Object& c = scene.create("c");
    auto& hides = a.add<shy>();
    hides.onStart = [](shy& s) { s.object().setActive(false); };
    auto& disables = b.add<shy>();
    disables.onStart = [](shy& s) { s.enabled = false; };
    auto& returns = c.add<shy>();
    returns.onStart = [](shy& s) {
        s.object().setActive(false);
        s.object().setActive(true);
    };
    engine.advanceFrames(1);
    EXPECT_EQ(hides.updates, 0);
    EXPECT_EQ(disables.updates, 0);
    EXPECT_EQ(returns.updates, 1);
    a.setActive(true);
    disables.enabled = true;
    engine.advanceFrames(1);
    EXPECT_EQ(hides.starts, 1);
    EXPECT_EQ(hides.updates, 1);
    EXPECT_EQ(disables.updates, 1);
}

TEST_F(SceneFramesTest, FrameWorkDeclaredAnywhereStillRuns) {
    Object& o = scene.create("o");
    auto& h = o.add<hiddenWork>();
    auto& s = o.add<startsOnly>();
    auto& i = o.add<inheritsUpdate>();
    Object& copy = scene.instantiate(o);
    engine.advanceFrames(2);
    EXPECT_EQ(h.updates, 2);
    EXPECT_EQ(s.starts, 1);
    EXPECT_EQ(i.updates, 2);
    EXPECT_EQ(copy.get<hiddenWork>()->updates, 2);
    EXPECT_EQ(copy.get<startsOnly>()->starts, 1);
}

// One with a start only leaves the frames once started: nothing it goes through afterwards
// starts it again, and a copy of it starts once of its own.
TEST_F(SceneFramesTest, AStartOnlyComponentStartsOnceWhateverHappensToItAfter) {
    struct opener : Comp<opener> {
        std::vector<int>* log = nullptr;
        int id = 0;
        void start() override { log->push_back(id); }
    };
    auto opens = [&](Object& o, int id) -> opener& {
        auto& c = o.add<opener>();
        c.log = &log;
        c.id = id;
        return c;
    };
    Object& a = scene.create("a");
    Object& b = scene.create("b");
    Object& shelf = scene.create("shelf");
    shelf.setActive(false);
    at(a, 1);
    opener& first = opens(a, 2);
    at(b, 3);
    opens(b, 4);
    EXPECT_EQ(frame(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(frame(), (std::vector<int>{1, 3}));
    first.enabled = false;
    first.enabled = true;
    a.setActive(false);
    a.setActive(true);
    b.setParent(shelf);
    b.setParent(scene.root());
    EXPECT_EQ(frame(), (std::vector<int>{1, 3}));
    Object& copy = scene.instantiate(a);
    copy.get<opener>()->id = 5;
    EXPECT_EQ(frame(), (std::vector<int>{1, 3, 1, 5}));
    EXPECT_EQ(frame(), (std::vector<int>{1, 3, 1}));
    EXPECT_EQ(scene.componentCount(), 6u);
}

TEST_F(SceneFramesTest, TheRootsComponentsLeaveTheFramesWhenTheSceneIsCleared) {
    ticker& r = at(scene.root(), 1);
    at(scene.create("a"), 2);
    EXPECT_EQ(frame(), (std::vector<int>{1, 2}));
    scene.clear();
    EXPECT_EQ(frame(), (std::vector<int>{}));
    r.enabled = false;
    r.enabled = true;
    scene.root().setActive(false);
    scene.root().setActive(true);
    at(scene.create("b"), 3);
    EXPECT_EQ(frame(), (std::vector<int>{3}));
    EXPECT_EQ(scene.componentCount(), 1u);
}

// A clear tells every component, the last top-level object first and each tree depth
// first, while those told first change objects not yet destroyed.
TEST_F(SceneFramesTest, AClearTellsEveryComponentInOrderWhateverTheirFarewellsChange) {
    std::vector<int> gone;
    Object& a = scene.create("a");
    Object& a1 = a.addChild("a1");
    Object& b = scene.create("b");
    Object& b1 = b.addChild("b1");
    Object& c = scene.create("c");
    a.add<farewell>(&gone, 1);
    a1.add<farewell>(&gone, 2);
    ticker& ta = at(a1, 10);
    b.add<farewell>(&gone, 3);
    b1.add<farewell>(&gone, 4);
    ticker& tb = at(b1, 11);
    tb.enabled = false;
    c.add<farewell>(&gone, 5).act = [&] {
        a1.setActive(false);
        a1.setActive(true);
        ta.enabled = false;
        ta.enabled = true;
        tb.enabled = true;
        scene.destroy(&b1);
    };
    c.add<farewell>(&gone, 6).act = [&] { scene.create("late").add<farewell>(&gone, 7); };
    EXPECT_EQ(frame(), (std::vector<int>{10}));
    scene.clear();
    EXPECT_EQ(gone, (std::vector<int>{5, 4, 6, 7, 3, 1, 2}));
    EXPECT_EQ(scene.componentCount(), 0u);
    EXPECT_EQ(scene.root().childCount(), 0u);
    EXPECT_EQ(frame(), (std::vector<int>{}));
    at(scene.create("d"), 12);
    EXPECT_EQ(frame(), (std::vector<int>{12}));
}

}  // namespace
}  // namespace gm
