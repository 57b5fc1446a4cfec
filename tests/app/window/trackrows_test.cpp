// The battle pass, the growth funds and the new-player chain as a player opens them in the
// window: the tile rows stand at the tier to claim next (the chain's strip at its current
// step), and a premium row is bought only once the dialog that asks is answered.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/console_screen.h"
#include "app/testworld.h"
#include "app/window/play.h"
#include "app/window/window.h"
#include "consolehub.h"
#include "gear/inventory.h"
#include "progression/newuserchallenges.h"
#include "shops/battlepass.h"
#include "shops/funds.h"
#include "windowgame.h"

namespace gm::window {
namespace {

struct Game : WindowGame {
    // Runs the script through the window; empty when every line succeeded, else the errors.
    std::string play(const std::string& script) {
        std::vector<ScriptLine> lines;
        std::string error;
        if (!parseScript(script, lines, &error)) return error;
        std::ostringstream out, err;
        Console console(world->engine(), out, err);
        console.setCaptions(captions.get());
        console.setPages(&window->pages());
        console.setFrontend(window.get());
        return console.runScript(lines, "rows") == 0 ? std::string() : err.str() + out.str();
    }
    battlepass& pass() { return *world->get<battlepass>("mainob/battlepass"); }
    funds& fund() { return *world->get<funds>("mainob/funds"); }
    inventory& wallet() { return *world->get<inventory>("mainob/inventory"); }
    newuserchallenges& chain() { return *world->get<newuserchallenges>("mainob/newuserchallenges"); }
    // Whether tile i of the row under `row` stands in its row's view as the window draws it.
    bool inview(const std::string& row, int i) { return inview(row, row + "/tile" + std::to_string(i)); }
    // Whether the object at `path` stands in the view `row` as the window draws it.
    bool inview(const std::string& row, const std::string& path) {
        const Frame& f = window->layoutNow();
        const Object* view = world->find(row);
        const Placed* tile = f.find(world->find(path));
        if (!view || !tile) return false;
        for (const Scrollable& s : f.scrolls)
            if (s.object == view) return !tile->box.intersect(s.box).empty();
        return false;
    }
};

const std::string BP = "mainob/battlepass/screen/";
const std::string FU = "mainob/funds/screen/";

TEST(TrackRows, TheBattlePassOpensAtTheFreeRowsNextTier) {
    Game g;
    g.pass().tier = 44;
    g.pass().bptokens = 2700;   // tier 44 can be claimed
    ASSERT_EQ(g.play("tap \"H-Pass\"\nwait 1\n"), "");
    for (const char* row : {"free/parent1", "premium/parent2"}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(g.inview(BP + row, 44));
        EXPECT_FALSE(g.inview(BP + row, 0));
    }
    EXPECT_TRUE(g.world->shown(BP + "free/parent1/tile44/heroob"));
}

TEST(TrackRows, EachFundOpensAtItsFreeRowsNextTier) {
    Game g;
    g.fund().tierlvl = 38;
    g.fund().tierpower = 0;
    g.fund().tierst = 36;
    ASSERT_EQ(g.play("tap \"Funds\"\nwait 1\n"), "");
    struct rowcase {
        const char* row;
        int next, away;   // a tile in view and one scrolled out of it
    };
    for (const rowcase& r : {rowcase{"level/parent1", 38, 0}, rowcase{"level/parent2", 38, 0},
                             rowcase{"power/parent3", 0, 39}, rowcase{"power/parent4", 0, 39},
                             rowcase{"story/parent5", 36, 0}, rowcase{"story/parent6", 36, 0}}) {
        SCOPED_TRACE(r.row);
        EXPECT_TRUE(g.inview(FU + r.row, r.next));
        EXPECT_FALSE(g.inview(FU + r.row, r.away));
    }
}

TEST(TrackRows, TheNewPlayerChainOpensAtTheCurrentStep) {
    struct stepcase {
        int step, away;   // the current step, and a marker scrolled out of view
    };
    for (const stepcase& c : {stepcase{0, 39}, stepcase{12, 39}, stepcase{27, 0}, stepcase{39, 0}}) {
        SCOPED_TRACE(c.step);
        Game g;
        g.chain().currentvalue = static_cast<float>(c.step);
        ASSERT_EQ(g.play("tap \"Challenges\"\nwait 1\n"), "");
        const std::string strip = "mainob/newuserchallenges/panel/strip";
        EXPECT_TRUE(g.inview(strip, strip + "/markers/marker" + std::to_string(c.step)));
        EXPECT_FALSE(g.inview(strip, strip + "/markers/marker" + std::to_string(c.away)));
    }
}

TEST(TrackRows, APremiumRowIsBoughtOnlyOnceTheDialogIsAnswered) {
    Game g;
    g.wallet().opgold = 200;
    ASSERT_EQ(g.play("tap \"H-Pass\"\n"
                     "tap \"Battle pass: Buy x100\"\n"
                     "expect \"Do you want to buy premium battle pass?\"\n"
                     "tap \"Close\"\n"),
              "");
    EXPECT_EQ(g.pass().boughtbp, 0);
    EXPECT_EQ(g.wallet().opgold, 200);
    ASSERT_EQ(g.play("tap \"Battle pass: Buy x100\"\n"
                     "tap \"Buy premium battle pass\"\n"
                     "expect-not \"Battle pass: Buy x100\"\n"
                     "tap \"Close\"\n"),
              "");
    EXPECT_EQ(g.pass().boughtbp, 1);
    EXPECT_EQ(g.wallet().opgold, 100);

    ASSERT_EQ(g.play("tap \"Funds\"\n"
                     "tap \"Power fund: Buy x50\"\n"
                     "expect \"Buy premium Power Fund\"\n"
                     "tap \"Close\"\n"),
              "");
    EXPECT_EQ(g.fund().boughtpower, 0);
    EXPECT_EQ(g.wallet().opgold, 100);
    ASSERT_EQ(g.play("tap \"Power fund: Buy x50\"\n"
                     "tap \"Buy x50\"\n"
                     "expect-not \"Power fund: Buy x50\"\n"),
              "");
    EXPECT_EQ(g.fund().boughtpower, 1);
    EXPECT_EQ(g.fund().boughtlvl, 0);
    EXPECT_EQ(g.wallet().opgold, 50);
    // With the last gold bars gone, the answer is refused on the fund's panel.
    ASSERT_EQ(g.play("tap \"Level fund: Buy x50\"\n"
                     "tap \"Buy x50\"\n"),
              "");
    EXPECT_EQ(g.fund().boughtlvl, 1);
    EXPECT_EQ(g.wallet().opgold, 0);
    ASSERT_EQ(g.play("tap \"Campaign fund: Buy x50\"\n"
                     "tap \"Buy x50\"\n"
                     "expect \"Not enough Gold bars\"\n"),
              "");
    EXPECT_EQ(g.fund().boughtst, 0);
}

}  // namespace
}  // namespace gm::window
