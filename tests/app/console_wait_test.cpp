// A script's wait reads the screen again only once something it shows may have changed:
// every kind of change made during a wait is printed as a fresh reading shows it.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/console_captions.h"
#include "app/testworld.h"
#include "battle/hero.h"

namespace gm {
namespace {

// Builds one object for nearly every change in the table below. The starting state matters as much
// as the objects: tip, rows and army begin hidden because showing them is the change under test.
void buildShown(Scene& s) {
    Object& game = s.create("game");
    game.add<Label>("Board");
    game.addChild("note").add<Label>("Ready");
    game.addChild("guest").add<Label>("guest");
    game.addChild("copy").add<Label>("copy me");
    game.addChild("hint").add<Label>("Hint");
    Object& tip = game.addChild("tip");
    tip.setActive(false);
    tip.add<Label>("Tip");
    game.addChild("gone").add<Label>("Going");
    Object& ok = game.addChild("ok");
    ok.add<Button>();
    ok.addChild("t").add<Label>("OK");
    Object& go = game.addChild("go");
    go.add<Button>();
    go.addChild("t").add<Label>("GO");
    // With no label inside, the button is listed by its object's name, which is what makes
    // renaming it visible.
    game.addChild("nameless").add<Button>();
    game.addChild("a").add<Label>("First");
    game.addChild("b").add<Label>("Second");
    game.addChild("field").add<InputField>();
    Object& pic = game.addChild("pic");
    pic.add<Image>("icon-gold");
    pic.add<Label>("x3");
    game.addChild("bare");
    Object& rows = game.addChild("rows");
    rows.setActive(false);
    // The row is not made here; the callback is stored, and showing rows later has to bring "Row"
    // onto the screen.
    rows.deferChildren([](Object& o) { o.addChild("row").add<Label>("Row"); });
    Object& over = game.addChild("over");
    // The order is set in advance, so that switching overrideSorting on is the only step left for
    // its change.
    over.sortingOrder = 5;
    over.add<Label>("Over");
    Object& army = game.addChild("army");
    army.setActive(false);
    Object& unit = army.addChild("unit");
    // The unit gets its name and both bars now, but showlevel stays unset although the level label
    // exists; connecting the two is a change of its own.
    hero& h = unit.add<hero>();
    h.heroname = "Ana";
    h.showhealth = unit.addChild("health").add<Image>();
    h.showskillbar = unit.addChild("skill").add<Image>();
    unit.addChild("level").add<Label>("7");
    s.create("side").add<Label>("Side");
    // A root of its own, which no change hides, moves or destroys, so the scheduled calls keep
    // coming.
    s.create("clock").add<ScrollView>();   // something to schedule on
}

TEST(ConsoleScript, AWaitPrintsEveryKindOfChangeToWhatIsShown) {
    using Make = std::function<void(Scene&)>;
    // Looks the object up when the change runs, not when the table is built, because earlier
    // changes move and remove objects.
    auto at = [](Scene& s, const char* path) { return s.find(path); };
    struct Change {
        const char* what;
        Make make;
    };
    // The order counts, as later entries build on earlier ones: the copied text comes from the
    // guest label just changed, "a" is hidden before it is shown again, the field is filled before
    // it is masked, and the army is shown before its unit is altered. After "note" moves to the
    // side panel, "game/note" no longer finds it.
    const std::vector<Change> changes = {
        {"a label's text", [&](Scene& s) { at(s, "game/note")->get<Label>()->setText("Done"); }},
        {"a player's text", [&](Scene& s) { at(s, "game/guest")->get<Label>()->setPlayerText("<b>Bea</b>"); }},
        {"a copied text", [&](Scene& s) { at(s, "game/copy")->get<Label>()->copyText(*at(s, "game/guest")->get<Label>()); }},
        {"a label switched off", [&](Scene& s) { at(s, "game/hint")->get<Label>()->enabled = false; }},
        {"an object shown", [&](Scene& s) { at(s, "game/tip")->setActive(true); }},
        {"an object hidden", [&](Scene& s) { at(s, "game/a")->setActive(false); }},
        {"an object destroyed", [&](Scene& s) { s.destroy(at(s, "game/gone")); }},
        {"an object made", [&](Scene& s) { at(s, "game")->addChild("new").add<Label>("New"); }},
        {"a component added", [&](Scene& s) { at(s, "game/bare")->add<Label>("Added"); }},
        {"a control not interactable", [&](Scene& s) { at(s, "game/ok")->get<Button>()->interactable = false; }},
        {"a control switched off", [&](Scene& s) { at(s, "game/go")->get<Button>()->enabled = false; }},
        {"a control renamed", [&](Scene& s) { at(s, "game/nameless")->setName("renamed"); }},
        {"an object shown again", [&](Scene& s) { at(s, "game/a")->setActive(true); }},
        {"a sibling moved", [&](Scene& s) { at(s, "game/b")->setSiblingIndex(0); }},
        {"an object moved to another panel", [&](Scene& s) { at(s, "game/note")->setParent(*at(s, "side")); }},
        {"a field's text", [&](Scene& s) { at(s, "game/field")->get<InputField>()->setText("ana"); }},
        {"a field masked", [&](Scene& s) { at(s, "game/field")->get<InputField>()->password = true; }},
        {"a picture's sprite", [&](Scene& s) { at(s, "game/pic")->get<Image>()->sprite = "king_arthur_form1"; }},
        {"a picture switched off", [&](Scene& s) { at(s, "game/pic")->get<Image>()->enabled = false; }},
        {"deferred children shown", [&](Scene& s) { at(s, "game/rows")->setActive(true); }},
        {"a panel's sorting order", [&](Scene& s) { at(s, "game")->sortingOrder = 2; }},
        {"a piece drawn on its own", [&](Scene& s) { at(s, "game/over")->overrideSorting = true; }},
        {"a blocking panel", [&](Scene& s) { at(s, "side")->setBlocking(true); }},
        {"no blocking panel", [&](Scene& s) { at(s, "side")->setBlocking(false); }},
        {"battle units shown", [&](Scene& s) { at(s, "game/army")->setActive(true); }},
        {"a unit's side", [&](Scene& s) { at(s, "game/army/unit")->get<hero>()->extravalue = 1; }},
        {"a unit's name", [&](Scene& s) { at(s, "game/army/unit")->get<hero>()->heroname = "Cai"; }},
        {"a unit's level", [&](Scene& s) { at(s, "game/army/unit")->get<hero>()->showlevel = at(s, "game/army/unit/level")->get<Label>(); }},
        {"a unit's health bar", [&](Scene& s) { at(s, "game/army/unit/health")->get<Image>()->setFill(0.5f); }},
    };
    TestWorldOptions o;
    o.scene = buildShown;
    TestWorld w(o);
    // The expected readings and the console have to use the same captions, or sprites and units
    // would be worded differently in the two.
    const Captions captions = Captions::forMainScene(w.engine());
    // Each change a second apart, between the wait's looks; what a fresh reading shows then.
    std::string last = readScreen(w.scene(), &captions).text;
    std::vector<std::string> expected;
    Component& clock = *w.find("clock")->get<ScrollView>();
    // The first change comes at 1.05 s, the next at 2.05 s and so on, which leaves the console a
    // second to print each one. Only i is copied into the callback; the other locals are captured
    // by reference and outlive the run, which ends inside this test.
    for (size_t i = 0; i < changes.size(); ++i)
        clock.invoke("change", 1.05 + static_cast<double>(i), [&, i] {
            changes[i].make(w.scene());
            const std::string now = readScreen(w.scene(), &captions).text;
            // A change that leaves the reading as it was would prove nothing about the wait, so
            // the table entry itself is reported.
            EXPECT_NE(now, last) << changes[i].what << " changes nothing shown";
            expected.push_back(now);
            last = now;
        });
    std::ostringstream out, err;
    Console c(w.engine(), out, err);
    c.setCaptions(&captions);
    std::vector<ScriptLine> lines;
    std::string error;
    // The wait lasts one second more than there are changes: with 29 entries the last runs at
    // 29.05 s and the wait ends at 30 s.
    ASSERT_TRUE(parseScript("wait " + std::to_string(changes.size() + 1) + "\n", lines, &error)) << error;
    ASSERT_EQ(c.runScript(lines, "s"), 0) << err.str();
    const std::string o2 = out.str();
    const size_t wait = o2.find("> wait");
    ASSERT_NE(wait, std::string::npos) << o2;
    // Each screen in turn, and nothing else: a change the console missed is named.
    ASSERT_EQ(expected.size(), changes.size());
    std::string all;
    // Skips the rest of the echoed wait line, so from points at the first screen printed during
    // the wait.
    size_t from = o2.find('\n', wait) + 1;
    for (size_t i = 0; i < changes.size(); ++i) {
        all += expected[i];
        // Stops at the first mismatch, because every later offset would be wrong too and blame
        // changes that were printed properly.
        if (o2.compare(from, expected[i].size(), expected[i]) != 0) {
            ADD_FAILURE() << "not printed after " << changes[i].what << ":\n" << expected[i];
            break;
        }
        from += expected[i].size();
    }
    // Compares the whole rest of the output, so a screen printed twice or without a change fails
    // as well, which the loop alone would not notice at the end.
    EXPECT_EQ(o2.substr(o2.find('\n', wait) + 1), all);
    // The sprite "king_arthur_form1" has to read as "King Arthur", which shows that the captions
    // were applied and not the raw sprite name.
    EXPECT_NE(all.find("King Arthur"), std::string::npos) << all;
    EXPECT_NE(all.find("Cai"), std::string::npos) << all;
}

}  // namespace
}  // namespace gm
