/*
 * Checks the engine's widgets: button input, labels, image fill, input fields, and the rules by
 * which one panel blocks the controls under others. The first fixture records button callbacks as
 * words in one list, so the order and number of events can be compared directly. The second adds a
 * small scene with five hidden blockers, which tests show in different combinations to see which
 * controls remain usable. Whether a control is usable follows a change at once, whereas the
 * release of a hold that was cut short is checked after advancing frames, except when the scene is
 * cleared.
 */
#include "platform/widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace gm {
namespace {

class WidgetsTest : public ::testing::Test {
protected:
    // Every button made here writes to the same list, so tests with several buttons cannot tell
    // from it which one was used.
    Button& button(Object& o) {
        Button& b = o.add<Button>();
        b.onPress.push_back([this] { events.push_back("press"); });
        b.onRelease.push_back([this] { events.push_back("release"); });
        b.onClick.push_back([this] { events.push_back("click"); });
        return b;
    }
    Engine engine{EngineOptions{}};
    // Bound to the engine's scene, so engine has to be declared first.
    Scene& scene = engine.scene();
    std::vector<std::string> events;
};

TEST_F(WidgetsTest, ATapIsPressReleaseThenClickAndNeedsAUsableControl) {
    Object& panel = scene.create("panel");
    Button& b = button(panel.addChild("ok"));
    b.tap();
    EXPECT_EQ(events, (std::vector<std::string>{"press", "release", "click"}));

    events.clear();
    b.interactable = false;
    b.tap();
    // A bare press is refused like a tap; otherwise a hold would begin on a control that is not
    // interactable.
    b.press();
    panel.setActive(false);
    // The button itself is enabled for input again, so the next tap can be refused only because
    // its parent is hidden.
    b.interactable = true;
    b.tap();
    EXPECT_TRUE(events.empty());
}

TEST_F(WidgetsTest, TheReleaseOfAHeldControlArrivesWhenItIsHiddenDisabledOrDestroyed) {
    enum class End { HideSelf, HideParent, Disable, Destroy, DestroyParent, Clear };
    for (End end : {End::HideSelf, End::HideParent, End::Disable, End::Destroy, End::DestroyParent, End::Clear}) {
        events.clear();
        Object& panel = scene.create("panel");
        Object& o = panel.addChild("hold");
        Button& b = button(o);
        // These references tell whether the objects still exist after each ending, which the plain
        // C++ references o, b and panel cannot.
        ObjRef alive(o), panelRef(panel);
        b.press();
        ASSERT_TRUE(b.held());
        // Passing frames alone neither end a hold nor repeat the press.
        engine.advanceFrames(2);
        EXPECT_EQ(events, (std::vector<std::string>{"press"}));
        switch (end) {
            case End::HideSelf: o.setActive(false); break;
            case End::HideParent: panel.setActive(false); break;
            case End::Disable: b.enabled = false; break;
            case End::Destroy: scene.destroy(&o); break;
            case End::DestroyParent: scene.destroy(&panel); break;
            case End::Clear:
                scene.clear();
                // At once, before any frame.
                EXPECT_EQ(events, (std::vector<std::string>{"press", "release"}));
                break;
        }
        // Several frames are run to show that the release comes exactly once and that no click
        // follows it.
        engine.advanceFrames(3);
        EXPECT_EQ(events, (std::vector<std::string>{"press", "release"})) << static_cast<int>(end);
        // After Destroy, DestroyParent and Clear the button is gone, so b and o may be touched
        // only inside this branch.
        if (alive) {
            EXPECT_FALSE(b.held());
            // Shown again, it is not held and a late release does nothing.
            o.setActive(true);
            panel.setActive(true);
            b.enabled = true;
            b.release();
            EXPECT_EQ(events.size(), 2u);
        }
        // Four of the endings leave the panel alive; it is removed before the next round creates
        // another one.
        scene.destroy(panelRef.get());
    }
}

TEST_F(WidgetsTest, AHoldEndsByTheReleaseAndAControlIsHeldOnce) {
    Button& b = button(scene.create("hold"));
    b.press();
    b.press();
    engine.advanceFrames(1);
    b.release();
    // Both the second press and the second release are ignored, so the list holds one of each.
    b.release();
    EXPECT_EQ(events, (std::vector<std::string>{"press", "release"}));
    // Releasing a non-interactable control still ends its hold.
    events.clear();
    b.press();
    b.interactable = false;
    // No frame passes after the control is switched off, so it is this call that has to deliver
    // the release.
    b.release();
    EXPECT_EQ(events, (std::vector<std::string>{"press", "release"}));
}

TEST_F(WidgetsTest, LabelsKeepTheirTextExactly) {
    Label& l = scene.create("l").add<Label>();
    // The markup, the percent sign and the two trailing spaces must all come back unaltered.
    const std::string text = "<color=#FF0000>+12.5%</color><br>Level 3  ";
    l.setText(text);
    EXPECT_EQ(l.text(), text);
    l.color = Color::rgba8(248, 78, 5);
    EXPECT_FLOAT_EQ(l.color.g, 78 / 255.0f);
}

TEST_F(WidgetsTest, ImageFillIsClampedToZeroToOne) {
    Image& img = scene.create("bar").add<Image>("bar");
    // NaN needs its own case because every ordered comparison with it is false, so a plain clamp
    // would pass it through; here it must become 0.
    const std::vector<std::pair<float, float>> cases = {
        {0.5f, 0.5f}, {-0.1f, 0}, {1.5f, 1}, {0, 0}, {1, 1}, {std::nanf(""), 0}, {INFINITY, 1}, {-INFINITY, 0}};
    for (auto [in, out] : cases) {
        img.setFill(in);
        EXPECT_EQ(img.fill(), out) << in;
    }
}

TEST_F(WidgetsTest, InputFieldsLimitCodePointsAndMaskPasswords) {
    InputField& f = scene.create("name").add<InputField>();
    struct Case {
        int limit;
        std::string in, kept;
    };
    // A limit of 0 means no limit. In UTF-8 the five letters of the third case take two bytes
    // each, so a limit of 3 keeps six bytes; counting bytes would cut the second letter in half.
    for (const Case& c : {Case{0, "anything goes", "anything goes"}, Case{5, "abcdefgh", "abcde"},
                          Case{3, "çğüşö", "çğü"}, Case{3, "ab", "ab"}}) {
        f.characterLimit = c.limit;
        f.setText(c.in);
        EXPECT_EQ(f.text(), c.kept) << c.in;
    }
    f.characterLimit = 0;
    f.setText("şifre1");
    f.password = true;
    // One star stands for each code point: the text has six, though its first letter takes two
    // bytes.
    EXPECT_EQ(f.shown(), "******");
    f.password = false;
    EXPECT_EQ(f.shown(), "şifre1");
}

// A scene of two screens and the panels that can cover them.
class BlockingTest : public WidgetsTest {
protected:
    // These initialisers build the scene in declaration order, so moving a member also changes
    // which sibling comes later.
    Object& hub = scene.create("hub");
    Button& menu = hub.addChild("menu").add<Button>();
    Object& play = hub.addChild("play");
    Button& playbtn = play.add<Button>();
    Object& playcover = hidden(hub, "playcover");
    Object& modal = hidden(hub, "modal");
    Button& modalok = modal.addChild("ok").add<Button>();
    InputField& modalfield = modal.addChild("field").add<InputField>();
    Object& wait = hidden(modal, "wait");
    Object& settings = hidden(scene.root(), "settings");
    Button& settingsok = settings.addChild("ok").add<Button>();
    Object& system = hidden(scene.root(), "system");
    Button& quit = system.addChild("quit").add<Button>();

    // The object is hidden as soon as it is created, so no panel covers anything until a test
    // shows it.
    static Object& hidden(Object& parent, const char* name) {
        Object& o = parent.addChild(name);
        o.setActive(false);
        return o;
    }
    void SetUp() override {
        // The scope limits this cover to play and what is inside it; the blockers below have none
        // and cover everything outside themselves.
        playcover.setBlocking(true, &play);
        modal.setBlocking(true);
        wait.setBlocking(true);
        settings.setBlocking(true);
        system.setBlocking(true);
        settings.sortingOrder = 10;
        // First in scene order, but drawn over everything by its sorting order.
        system.setSiblingIndex(0);
        system.sortingOrder = 20;
    }
    // Lists the usable controls by name in the fixed order of the table, separated by spaces. With
    // nothing shown, menu and play pass and the result is "menu play".
    std::string usable() const {
        std::string out;
        const std::pair<const char*, bool> all[] = {{"menu", menu.usable()},         {"play", playbtn.usable()},
                                                    {"modalok", modalok.usable()},   {"field", modalfield.usable()},
                                                    {"settingsok", settingsok.usable()}, {"quit", quit.usable()}};
        for (auto [name, ok] : all)
            if (ok) out += (out.empty() ? "" : " ") + std::string(name);
        return out;
    }
};

TEST_F(BlockingTest, OnlyTheControlsInsideTheTopmostShownBlockerCanBeUsed) {
    struct Case {
        const char* name;
        std::vector<Object*> shown;
        const char* usable;
    };
    // With modal and wait shown, wait is the topmost blocker and has no controls of its own, so
    // the expected list is empty. With settings and system shown, 20 beats 10 and only quit is
    // left.
    const Case cases[] = {
        {"nothing shown", {}, "menu play"},
        {"a cover with a scope covers only its scope", {&playcover}, "menu"},
        {"a modal panel keeps its own controls", {&modal}, "modalok field"},
        {"a wait panel inside the modal covers the modal too", {&modal, &wait}, ""},
        {"a later top-level screen is over the modal", {&modal, &settings}, "settingsok"},
        {"the cover under a modal panel", {&playcover, &modal}, "modalok field"},
        {"a higher sorting order beats scene order", {&settings, &system}, "quit"},
        {"the system screen alone", {&system}, "quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything is hidden first, so a panel shown by an earlier case cannot affect this one.
        for (Object* o : {&playcover, &modal, &wait, &settings, &system}) o->setActive(false);
        for (Object* o : c.shown) o->setActive(true);
        EXPECT_EQ(usable(), c.usable);
    }
}

TEST_F(BlockingTest, ACoveredControlIgnoresInputAndAHoldEndsWhenACoverShows) {
    // The button comes after modal among the hub's children, yet modal still covers it.
    Button& b = button(hub.addChild("hold"));
    b.press();
    ASSERT_TRUE(b.held());
    modal.setActive(true);
    engine.advanceFrames(1);
    EXPECT_FALSE(b.held());
    b.tap();
    b.press();
    // The tap and the press made under the cover add nothing, and the hold ended without a click.
    EXPECT_EQ(events, (std::vector<std::string>{"press", "release"}));
    EXPECT_EQ(scene.coveredBy(b.object()), &modal);
    EXPECT_EQ(scene.coveredBy(modalok.object()), nullptr);

    // Lifting, hiding or destroying the blocker frees the controls again.
    modal.setBlocking(false);
    EXPECT_TRUE(b.usable());
    modal.setBlocking(true);
    EXPECT_FALSE(b.usable());
    // This also destroys the controls inside modal, so modalok, modalfield and the usable() helper
    // must not be used afterwards.
    scene.destroy(&modal);
    EXPECT_TRUE(b.usable());
}

TEST_F(BlockingTest, ACopiedBlockerCoversItsOwnCopyOfTheScope) {
    Object& tmpl = hidden(scene.root(), "tmpl");
    Object& inner = tmpl.addChild("button");
    inner.add<Button>();
    // The scope points at the template's button, so instantiating has to redirect it to the button
    // in the copy. If it still named the original, the copied button would stay usable under its
    // cover.
    tmpl.addChild("cover").setBlocking(true, &inner);
    Object& copy = scene.instantiate(tmpl);
    copy.setActive(true);
    Button& copied = *copy.find("button")->get<Button>();
    EXPECT_FALSE(copied.usable());
    EXPECT_TRUE(menu.usable());   // the copy's scope is the copy's own control
    copy.find("cover")->setActive(false);
    EXPECT_TRUE(copied.usable());
}

}  // namespace
}  // namespace gm
