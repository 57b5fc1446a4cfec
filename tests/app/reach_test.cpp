// What a test may tap is what the terminal lists: the check of one control agrees with the
// whole screen read, on the start screen, the hub and the panels the hub's controls open.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/console_captions.h"
#include "app/console_screen.h"
#include "consolehub.h"

namespace gm {
namespace {

// Every shown control, listed or not, asked alone and found (or not) on the whole screen.
void agree(TestWorld& w, const Captions& captions, const std::string& state) {
    SCOPED_TRACE(state);
    const Screen screen = readScreen(w.scene(), &captions);
    std::set<const Object*> listed;
    for (const Control& c : screen.controls) listed.insert(c.object);
    std::vector<const Object*> controls;
    for (Button* b : w.scene().root().getAllInChildren<Button>(false)) controls.push_back(&b->object());
    for (InputField* f : w.scene().root().getAllInChildren<InputField>(false)) controls.push_back(&f->object());
    ASSERT_FALSE(controls.empty());
    for (const Object* o : controls)
        EXPECT_EQ(controlOnScreen(*o, &captions), listed.count(o) == 1) << o->path();
}

TEST(ReachScreen, OneControlAskedAloneAgreesWithTheWholeScreen) {
    TestWorld w;
    const Captions captions = Captions::forMainScene(w.engine());
    agree(w, captions, "start");
    test::toHub(w);
    agree(w, captions, "hub");
    // A walk through the panels: each step taps one of the usable controls, spread over
    // the screen's list, and compares again.
    int tapped = 0;
    for (int step = 0; step < 40; ++step) {
        std::vector<std::string> paths;
        for (const Control& c : readScreen(w.scene(), &captions).controls)
            if (c.number > 0 && c.button) paths.push_back(c.object->path());
        if (paths.empty()) break;
        Button* b = w.get<Button>(paths[static_cast<size_t>(step * 7 + step * step) % paths.size()]);
        if (!b) break;
        b->tap();
        w.advanceSeconds(1);
        agree(w, captions, "step " + std::to_string(step));
        ++tapped;
    }
    EXPECT_EQ(tapped, 40);
}

}  // namespace
}  // namespace gm
