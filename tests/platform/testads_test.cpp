/*
 * Checks the test ad service, which answers initialise, load and show requests through listeners
 * when a frame is advanced. Heard turns each callback into a line of text, so a test can compare
 * both the answers and their order. In the normal mode a placement has to be initialised and
 * loaded before it can be shown, and a show puts up a panel that blocks other controls until it is
 * watched or skipped. In scripted mode nothing is answered until the test calls the answer methods
 * itself.
 */
#include "platform/testads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/random.h"
#include "platform/widgets.h"

namespace gm {
namespace {

// The answers one listener set got, in order.
struct Heard {
    // The listeners below capture this object's address and append here, so it has to outlive any
    // answer still waiting in the ad service.
    std::vector<std::string> lines;
    AdInitListener init() {
        return {[this] { lines.push_back("init complete"); },
                [this](const std::string& e, const std::string& m) { lines.push_back("init failed " + e + " " + m); }};
    }
    AdLoadListener load() {
        // Load and show failures record the placement and the error code but drop the message,
        // while an init failure records both of its strings.
        return {[this](const std::string& p) { lines.push_back("loaded " + p); },
                [this](const std::string& p, const std::string& e, const std::string&) {
                    lines.push_back("load failed " + p + " " + e);
                }};
    }
    AdShowListener show() {
        return {[this](const std::string& p) { lines.push_back("started " + p); },
                [this](const std::string& p) { lines.push_back("clicked " + p); },
                [this](const std::string& p, AdCompletion s) {
                    lines.push_back("completed " + p + (s == AdCompletion::Completed ? " completed"
                                                        : s == AdCompletion::Skipped ? " skipped"
                                                                                     : " unknown"));
                },
                [this](const std::string& p, const std::string& e, const std::string&) {
                    lines.push_back("show failed " + p + " " + e);
                }};
    }
};

class TestAdService : public ::testing::Test {
protected:
    // Initialisation follows the declaration order of the members: dir, then the engine that takes
    // it, then the ads that take the engine.
    TestAdService() : dir(std::filesystem::temp_directory_path() / ("gm-ads-" + secure::text("0123456789abcdef", 12))),
                      engine({.dataDir = dir}), ads(engine) {}
    ~TestAdService() override {
        // Runs before any member is destroyed, so a panel left up by a test goes while ads and
        // heard still exist.
        engine.scene().clear();
        std::filesystem::remove_all(dir);
    }
    // What arrived during the next frame.
    std::vector<std::string> nextframe() {
        // Lines recorded before this call are discarded, so a test that cares about an answer
        // given inside a call must look at heard.lines first.
        heard.lines.clear();
        engine.advanceFrames(1);
        std::vector<std::string> out = std::move(heard.lines);
        // A moved-from vector has an unspecified content, so it is emptied explicitly.
        heard.lines.clear();
        return out;
    }
    // Leaves P loaded and the record empty. Each request gets a frame of its own, because its
    // answer comes only then.
    void ready() {
        ads.initialize("game", false, heard.init());
        engine.advanceFrames(1);
        ads.load("P", heard.load());
        engine.advanceFrames(1);
        heard.lines.clear();
    }
    void tapPanel(const std::string& name) {
        // A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_NE(ads.panel(), nullptr);
        Button* b = ads.panel()->child(name)->get<Button>();
        // A tap on an unusable button does nothing, so this is checked first to make the failure
        // show up here.
        ASSERT_TRUE(b && b->usable());
        b->tap();
    }
    std::filesystem::path dir;
    Engine engine;
    TestAds ads;
    Heard heard;
};

TEST_F(TestAdService, AnswersArriveOnALaterFrameNeverInsideTheCall) {
    ads.initialize("game", true, heard.init());
    EXPECT_TRUE(heard.lines.empty());
    EXPECT_EQ(nextframe(), std::vector<std::string>{"init complete"});
    EXPECT_EQ(ads.gameId, "game");
    EXPECT_TRUE(ads.testMode);
    ads.load("P", heard.load());
    EXPECT_TRUE(heard.lines.empty());
    EXPECT_EQ(nextframe(), std::vector<std::string>{"loaded P"});
    ads.show("P", heard.show());
    EXPECT_TRUE(heard.lines.empty());
    EXPECT_EQ(nextframe(), std::vector<std::string>{"started P"});
    EXPECT_EQ(ads.requests, (std::vector<std::string>{"initialize", "load P", "show P"}));
}

TEST_F(TestAdService, RefusalsSayWhy) {
    struct Case {
        const char* name;
        bool init, nofill;
        std::string load, show;
    };
    const Case cases[] = {
        {"not initialised", false, false, "load failed P INITIALIZE_FAILED", "show failed P NOT_READY"},
        {"no fill", true, true, "load failed P NO_FILL", "show failed P NOT_READY"},
        {"filled", true, false, "loaded P", "started P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own engine and subfolder, so an initialised or filled state cannot
        // carry over into the next case.
        Engine e({.dataDir = dir / c.name});
        TestAds a(e);
        Heard h;
        a.nofill = c.nofill;
        if (c.init) a.initialize("game", false, h.init());
        e.advanceFrames(1);
        // Removes the init answer, leaving one line for the load and one for the show.
        h.lines.clear();
        a.load("P", h.load());
        e.advanceFrames(1);
        a.show("P", h.show());
        e.advanceFrames(1);
        EXPECT_EQ(h.lines, (std::vector<std::string>{c.load, c.show}));
        // The filled case ends with its panel still up; it is taken down while the service and its
        // listeners exist.
        e.scene().clear();
    }
}

TEST_F(TestAdService, ThePanelHoldsTheScreenUntilWatchedOrSkipped) {
    ready();
    Object& other = engine.scene().create("hub");
    Button& hub = other.add<Button>();
    for (const char* control : {"watch", "skip"}) {
        SCOPED_TRACE(control);
        // The single load made by ready() serves both rounds: P is shown again for skip without
        // another load.
        ads.show("P", heard.show());
        EXPECT_EQ(nextframe(), std::vector<std::string>{"started P"});
        ASSERT_NE(ads.panel(), nullptr);
        EXPECT_EQ(ads.panel()->child("title")->get<Label>()->text(), "Test advertisement");
        EXPECT_FALSE(hub.usable());
        // The refused show leaves the first panel in place, and its controls still work below.
        ads.show("P", heard.show());
        EXPECT_EQ(nextframe(), std::vector<std::string>{"show failed P ALREADY_SHOWING"});
        tapPanel(control);
        // The panel is gone as soon as the tap returns, but the completion is heard only on the
        // next frame.
        EXPECT_EQ(ads.panel(), nullptr);
        EXPECT_EQ(nextframe(), std::vector<std::string>{std::string("completed P ") +
                                                        (std::string(control) == "watch" ? "completed" : "skipped")});
        EXPECT_TRUE(hub.usable());
    }
}

TEST_F(TestAdService, ScriptedAnswersComeOnlyWhenTheTestGivesThem) {
    ads.scripted = true;
    ads.initialize("game", false, heard.init());
    ads.load("P", heard.load());
    ads.show("P", heard.show());
    EXPECT_EQ(nextframe(), std::vector<std::string>{});
    EXPECT_EQ(ads.panel(), nullptr);
    ads.initFailed("INTERNAL_ERROR", "down");
    ads.loaded("P");
    ads.started("P");
    ads.clicked("P");
    ads.completed("P", AdCompletion::Unknown);
    // Other was neither loaded nor shown, yet the answer reaches the listener given for P with its
    // name unchanged.
    ads.completed("Other", AdCompletion::Completed);
    ads.showFailed("P", "VIDEO_PLAYER_ERROR", "x");
    // All seven answers arrive in one frame in the order they were given, even a show failure
    // after a completion.
    EXPECT_EQ(nextframe(), (std::vector<std::string>{"init failed INTERNAL_ERROR down", "loaded P", "started P",
                                                     "clicked P", "completed P unknown", "completed Other completed",
                                                     "show failed P VIDEO_PLAYER_ERROR"}));
}

}  // namespace
}  // namespace gm
