// EXPLORE as a player opens it in the window: a mode still locked stands as a dim tile in
// its control's place, its name over its opening level, as the hub's locked features do.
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

TEST(LockedTiles, ExploresLockedModesAreDimTilesLikeTheOpenOnes) {
    WindowGame g([](TestWorld& w) {
        test::toHub(w);
        test::raiseLevel(w, 40);
    });
    std::vector<ScriptLine> lines;
    std::string error;
    ASSERT_TRUE(parseScript("tap \"EXPLORE\"\nwait 1\n", lines, &error)) << error;
    std::ostringstream out, err;
    Console console(g.world->engine(), out, err);
    console.setCaptions(g.captions.get());
    console.setPages(&g.window->pages());
    console.setFrontend(g.window.get());
    ASSERT_EQ(console.runScript(lines, "explore"), 0) << err.str() << out.str();

    const Frame& f = g.window->layoutNow();
    const Placed* open = f.find(g.world->find("mainob/explore/tower/opener"));
    ASSERT_TRUE(open);
    const Placed* first = nullptr;
    for (const char* mode : {"duels", "oneheroarmy", "raid", "ascension"}) {
        SCOPED_TRACE(mode);
        const Object* lock = g.world->find(std::string("mainob/explore/") + mode + "/locked");
        ASSERT_TRUE(lock);
        const Placed* sheet = nullptr;
        for (const Placed& p : f.items)
            if (p.object == lock && p.look == Look::Sheet) sheet = &p;
        ASSERT_TRUE(sheet) << "drawn as text, not as a tile";
        // Tiles of one size in the grid, beside the open modes' controls, not over them.
        if (!first) first = sheet;
        EXPECT_FLOAT_EQ(sheet->box.w, first->box.w);
        EXPECT_FLOAT_EQ(sheet->box.h, first->box.h);
        EXPECT_GE(sheet->box.h, open->box.h);
        EXPECT_GE(sheet->box.w, open->box.w);
        EXPECT_TRUE(sheet->box.intersect(open->box).empty());
        // Its name and level stand inside it.
        int inside = 0;
        for (const Placed& p : f.items)
            if (p.look == Look::Label && p.object->parent() == lock) {
                EXPECT_EQ(p.box.intersect(sheet->box).w, p.box.w) << p.text;
                ++inside;
            }
        EXPECT_EQ(inside, 2);
    }
}

}  // namespace
}  // namespace gm::window
