// Pages as a player opens them in the window: the summon page's guarantees stand beside the
// x10 control they belong to, and a page whose body is one panel takes that panel's title.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/window/play.h"
#include "consolehub.h"
#include "windowgame.h"

namespace gm::window {
namespace {

// Plays a script through the window front end and returns an empty string when it succeeds. On
// failure it returns the parse error, or else what the console wrote to both streams, so comparing
// the result with "" also prints the reason. The world and window stay as the script left them, so
// a test can read the layout afterwards.
std::string play(WindowGame& g, const std::string& script) {
    std::vector<ScriptLine> lines;
    std::string error;
    if (!parseScript(script, lines, &error)) return error;
    std::ostringstream out, err;
    Console console(g.world->engine(), out, err);
    console.setCaptions(g.captions.get());
    console.setPages(&g.window->pages());
    console.setFrontend(g.window.get());
    return console.runScript(lines, "rows") == 0 ? std::string() : err.str() + out.str();
}

TEST(PageRows, EachSummonGuaranteeStandsBesideItsTenfoldSummon) {
    WindowGame g;
    ASSERT_EQ(play(g, "tap \"SUMMON\"\nwait 1\n"), "");
    const Frame& f = g.window->layoutNow();
    const std::string S = "mainob/summon/screen/";
    // The first name leads to the guarantee's label, the second to the two summon controls. They
    // are spelled differently for the common book, so one name cannot serve both paths.
    for (const auto& [book, control] : {std::pair{"common", "commmon"}, {"rare", "rare"}, {"premium", "premium"}, {"sun", "sun"}}) {
        SCOPED_TRACE(book);
        const Placed* x10 = f.find(g.world->find(S + control + "summonx10"));
        const Placed* x1 = f.find(g.world->find(S + control + "summonx1"));
        const Placed* sure = f.find(g.world->find(S + book + "guarantee"));
        ASSERT_TRUE(x10 && x1 && sure);
        // On the x10 control's row, at its right; not beside the x1 control.
        EXPECT_LT(sure->box.y, x10->box.y + x10->box.h);
        // With the check above, this means the two vertical spans overlap: a label from 300 to 340
        // shares a row with a control from 310 to 390.
        EXPECT_GT(sure->box.y + sure->box.h, x10->box.y);
        EXPECT_GE(sure->box.x, x10->box.x + x10->box.w);
        // Y grows downwards, so the label starts at or below the x1 control's bottom edge.
        EXPECT_GE(sure->box.y, x1->box.y + x1->box.h);
    }
}

TEST(PageRows, AGuildsMenuHasItsTitleAndNoStrayChanceLabels) {
    WindowGame g([](TestWorld& w) {
        test::toHub(w);
        test::raiseLevel(w, 40);
    });
    ASSERT_EQ(play(g, "tap \"GUILDS\"\nwait 2\ntap \"CREATE GUILD\"\ntype \"Guild name\" \"Wolves\"\n"
                      "type \"Description\" \"We hunt at night\"\ntap \"Create x100\"\n"
                      "expect \"Guild created succesfully\"\nwait 2\n"),
              "");
    const Frame& f = g.window->layoutNow();
    const Placed* title = f.find(g.world->find("mainob/guild/screen/guildpanel/title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, "Guild Menu");
    EXPECT_LT(title->box.y, 150) << "in the page's title bar";
    int chances = 0;
    for (const Placed& p : f.items)
        if (p.look == Look::Label && p.text == "Attack chances") ++chances;
    // Counts drawn labels, so one that exists in the scene but is left out of the frame passes.
    EXPECT_EQ(chances, 0) << "no count stands beside them on the menu";
}

}  // namespace
}  // namespace gm::window
