/*
 * Tests the harness that other tests drive the game with: finding, tapping and typing by object
 * path, virtual time, databases shared between worlds, and the failures it reports. Small scenes
 * built here are handed over through `TestWorldOptions::scene`; their buttons and fields change a
 * `counter` component, whose numbers and label the tests then read back. Without a scene of its
 * own, a world builds the main one, which the last test relies on.
 */
#include "app/testworld.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace gm {
namespace {

namespace fs = std::filesystem;

// A tiny screen: a counter button, a hold button, a name field and a hidden panel.
class counter : public Comp<counter> {
public:
    Ref<Label> shows;
    int taps = 0, holds = 0;
    void add() { shows->setText("taps " + std::to_string(++taps)); }
    // Runs on the world's virtual clock: the label stays as it was at 2.9 s and changes once 3 s
    // have been advanced.
    void start() override { invoke("late", 3, [this] { shows->setText("3 s passed"); }); }
};

// The callbacks reach the counter through a `Ref` made after the component was added. The screen
// also holds controls that must not react: "panel/close" sits under an inactive parent, and "off"
// is active but not interactable.
void buildScreen(Scene& s) {
    Object& ui = s.create("ui");
    auto& c = ui.add<counter>();
    Object& l = ui.addChild("count");
    c.shows = l.add<Label>("taps 0");
    Ref<counter> rc(c);
    ui.addChild("plus").add<Button>([rc] { rc->add(); });
    Button& hold = ui.addChild("hold").add<Button>();
    hold.onRelease.push_back([rc] { rc->holds++; });
    InputField& name = ui.addChild("name").add<InputField>();
    // With four characters allowed, typing "Bartholomew" leaves "Bart", so the end-edit callback
    // shows "hello Bart".
    name.characterLimit = 4;
    name.onEndEdit.push_back([rc, &name] { rc->shows->setText("hello " + name.text()); });
    Object& panel = s.create("panel");
    panel.setActive(false);
    panel.addChild("close").add<Button>();
    ui.addChild("off").add<Button>().interactable = false;
}

TestWorldOptions screen() {
    TestWorldOptions o;
    o.scene = buildScreen;
    return o;
}

TEST(TestWorld, DrivesTheSceneByPathInVirtualTime) {
    TestWorld w(screen());
    EXPECT_EQ(w.label("ui/count"), "taps 0");
    w.tap("ui/plus");
    w.tap("ui/plus");
    EXPECT_EQ(w.label("ui/count"), "taps 2");
    // Typing also ends the edit, which is why the label has changed without a further step.
    w.type("ui/name", "Bartholomew");
    EXPECT_EQ(w.label("ui/count"), "hello Bart");
    w.press("ui/hold");
    w.advanceSeconds(0.5);
    w.release("ui/hold");
    EXPECT_EQ(w.get<counter>("ui")->holds, 1);
    EXPECT_TRUE(w.shown("ui/plus"));
    EXPECT_FALSE(w.shown("panel/close"));
    EXPECT_FALSE(w.shown("nowhere"));
    // The count label is the one label in this scene; buttons created without a text add nothing
    // to the list.
    EXPECT_EQ(w.shownLabels(), (std::vector<std::string>{"hello Bart"}));
}

TEST(TestWorld, WaitingSecondsTakesNoRealTimeAndMovesTheUtcClock) {
    TestWorldOptions o = screen();
    // Two seconds before midnight on the last day of May: three seconds later the clock reads
    // 00:00:01 on 1 June, so seconds, day and month all have to carry.
    o.start = {2026, 5, 31, 23, 59, 58};
    TestWorld w(o);
    w.advanceSeconds(2.9);
    EXPECT_EQ(w.label("ui/count"), "taps 0");
    w.advanceSeconds(0.1);
    EXPECT_EQ(w.label("ui/count"), "3 s passed");
    const UtcTime t = w.engine().clock().now();
    EXPECT_EQ(t.month, 6);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.second, 1);
    // About 3 s have passed here, so the condition comes true after about one more. The next call
    // has a condition that never holds and must give up with false after its 1 s limit.
    EXPECT_TRUE(w.advanceUntil([&] { return w.loop().time() >= 4; }));
    EXPECT_FALSE(w.advanceUntil([] { return false; }, 1));
}

TEST(TestWorld, FailingHelpersNameThePath) {
    TestWorld w(screen());
    // EXPECT_NONFATAL_FAILURE passes when its statement raises exactly one non-fatal failure
    // containing the given text. The text stops at "plus" because a part of the message is enough;
    // the list of children goes on.
    EXPECT_NONFATAL_FAILURE(w.tap("ui/plsu"), "'ui/plsu' does not exist ('ui' has children: count, plus");
    EXPECT_NONFATAL_FAILURE(w.tap("panel/close"), "'panel/close' cannot be tapped: it is hidden (by 'panel')");
    EXPECT_NONFATAL_FAILURE(w.tap("ui/off"), "'ui/off' cannot be tapped: it is not interactable");
    EXPECT_NONFATAL_FAILURE(w.release("ui/hold"), "'ui/hold' cannot be released: it is not held");
    EXPECT_NONFATAL_FAILURE(w.label("ui/plus"), "'ui/plus' has no such component");
    EXPECT_NONFATAL_FAILURE(w.type("ui/count", "x"), "'ui/count' has no such component");
    // The refused taps above must not have reached the counter either.
    EXPECT_EQ(w.get<counter>("ui")->taps, 0);
}

// A list row with its own mark control, and an empty row the terminal leaves off its screen
// (the ranking rows' caption rule), under a covering wait panel that can be shown.
void buildList(Scene& s) {
    Object& ranking = s.create("mainob").addChild("ranking");
    Object& rows = ranking.addChild("edp").addChild("rows");
    Object& row0 = rows.addChild("row0");
    auto& picks = row0.add<counter>();
    picks.shows = row0.addChild("name").add<Label>("Ana");
    Ref<counter> rp(picks);
    row0.add<Button>([rp] { rp->add(); });
    Object& mark = row0.addChild("mark");
    mark.addChild("text").add<Label>("Mark");
    mark.add<Button>([rp] { rp->holds++; });
    // This button has no label under it, which keeps the row off the screen. It raises the same
    // counter as row0, so a tap that got through would show in row0's count.
    rows.addChild("row1").add<Button>([rp] { rp->add(); });
    Object& wait = ranking.addChild("wait");
    wait.add<Label>("Loading...");
    wait.setBlocking(true);
    wait.setActive(false);
}

TEST(TestWorld, TapsOnlyWhatTheFrontEndsOffer) {
    TestWorldOptions o;
    o.scene = buildList;
    TestWorld w(o);
    const std::string rows = "mainob/ranking/edp/rows/";
    // A control inside another is reached on its own.
    w.tap(rows + "row0/mark");
    // The mark raises `holds` and the row raises `taps`; one of each after the two taps shows that
    // neither control passes its tap on to the other.
    w.tap(rows + "row0");
    EXPECT_EQ(w.get<counter>(rows + "row0")->holds, 1);
    EXPECT_EQ(w.get<counter>(rows + "row0")->taps, 1);
    EXPECT_TRUE(w.reachable(rows + "row0/mark"));
    // An empty row is on no screen.
    EXPECT_FALSE(w.reachable(rows + "row1"));
    EXPECT_NONFATAL_FAILURE(w.tap(rows + "row1"), "it is not on the screen");
    // A shown wait panel covers the rows.
    w.find("mainob/ranking/wait")->setActive(true);
    EXPECT_NONFATAL_FAILURE(w.tap(rows + "row0/mark"), "it is covered by 'mainob/ranking/wait'");
    EXPECT_EQ(w.get<counter>(rows + "row0")->taps, 1);
    EXPECT_EQ(w.get<counter>(rows + "row0")->holds, 1);
}

TEST(TestWorld, AMalformedSceneFailsTheBuildWithItsMessage) {
    TestWorldOptions o;
    o.scene = [](Scene& s) {
        DataFiles files(s.engine().options().sceneData);
        files.load("no-such-file.json");
    };
    // The world is built inside the macro because the failure is raised during construction; the
    // message must name the file that could not be read.
    EXPECT_NONFATAL_FAILURE(TestWorld w(o), "no-such-file.json: cannot be read");
}

TEST(TestWorld, WorldsSharingADatabaseSeeEachOthersWritesAndCleanUp) {
    fs::path first, second;
    {
        // Held by a unique_ptr so that this world can be destroyed while `b`, which shares its
        // database, goes on running.
        auto a = std::make_unique<TestWorld>(screen());
        first = a->dataDir();
        TestWorld b(a->sharing());
        second = b.dataDir();
        EXPECT_NE(first, second);
        a->db().child("appdata/state").set(1);
        a.reset();   // b keeps the database, and so its folder, alive
        EXPECT_TRUE(fs::exists(first));
        // -1 marks that no answer has come. The read answers through a callback, so frames have to
        // run before the value is compared.
        int64_t seen = -1;
        b.db().child("appdata/state").get([&](const DbResult& r, const Snapshot& s) {
            if (r.completed()) seen = s.toInt();
        });
        b.advanceFrames(2);
        EXPECT_EQ(seen, 1);
        // The device files stay apart.
        EXPECT_NE(b.engine().device().deviceId(), "");
        // Although b's database lives in the first world's folder, its device id is kept in its
        // own.
        EXPECT_TRUE(fs::exists(second / "device-id"));
        EXPECT_FALSE(fs::exists(first / "device-id"));
    }
    // With b gone as well, nothing uses the shared database any more, and both folders must have
    // been removed.
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
}

TEST(TestWorld, SignInWorksWithTheCheapSettings) {
    TestWorld w(screen());
    std::string uid;
    w.engine().auth().createAccount("ana@example.org", "correct horse", [&](const AuthResult& r) { uid = r.uid; });
    // Stops the test if no uid arrives within 5 virtual seconds; otherwise an empty uid could
    // equal an empty current uid and the check below would pass for nothing.
    ASSERT_TRUE(w.advanceUntil([&] { return !uid.empty(); }, 5));
    EXPECT_EQ(w.engine().auth().currentUid(), uid);
}

TEST(TestWorld, TheMainSceneBuilds) {
    TestWorld w;
    w.advanceSeconds(1);
    EXPECT_FALSE(w.shownLabels().empty());
}

}  // namespace
}  // namespace gm
