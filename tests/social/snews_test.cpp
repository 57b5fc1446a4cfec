/*
 * Checks the news ticker that shows arena announcements to a whole server group. One client writes
 * to the group's single news node, the listeners of the others receive the value, and the tests
 * read the visible lines back from the scene. Since each player runs an own engine, time has to be
 * moved for all of them together.
 */
#include "social/snews.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arenaworld.h"

namespace gm {
namespace {

class ArenaNews : public test::ArenaWorld {
protected:
    ArenaNews() {
        beforeLoad = [this] { a.put("serverXs/server1/sarenanew", "stored line"); };
    }
    // The news lines `w` shows, oldest first.
    std::vector<std::string> shown(test::HubWorld& w) {
        std::vector<std::string> out;
        // Children that are destroyed or inactive can still be in the list, so they are skipped.
        for (const auto& line : w.find("mainob/snews/parent")->children())
            if (!line->destroyed() && line->activeSelf()) out.push_back(line->get<Label>()->text());
        return out;
    }
    // Each line replaces the one before in the database; the two frames let the listeners receive
    // it before the next write.
    void write(const std::string& line) {
        a.root().child("serverXs/server1/sarenanew").set(Json(line));
        frames(2);
    }
    void seconds(double s) {
        for (test::ArenaPlayer* p : players()) p->w.engine.advanceSeconds(s);
    }
};

TEST_F(ArenaNews, LinesShowOneEvery10SecondsNewestFirstAndEachFor15) {
    frames(5);
    EXPECT_TRUE(shown(b).empty());   // the stored line is never shown
    write("one");
    EXPECT_EQ(shown(b), std::vector<std::string>{"one"});
    write("two");
    write("three");
    EXPECT_EQ(shown(b), std::vector<std::string>{"one"});
    seconds(9.8);
    EXPECT_EQ(shown(b), std::vector<std::string>{"one"});
    seconds(0.3);
    // At about 10 seconds the next line is due, and "three" goes before "two" because it is newer.
    EXPECT_EQ(shown(b), (std::vector<std::string>{"one", "three"}));
    seconds(5);
    EXPECT_EQ(shown(b), std::vector<std::string>{"three"});
    seconds(5);
    // At about 20 seconds "two" gets its turn, while "three" has been up for 10 of its 15 seconds.
    EXPECT_EQ(shown(b), (std::vector<std::string>{"three", "two"}));
    seconds(15.2);
    EXPECT_TRUE(shown(b).empty());
    // The writer's own phone hears its line too, and so does every server of the group.
    EXPECT_EQ(shown(a).size(), 0u);
    write("four");
    for (test::ArenaPlayer* p : players()) EXPECT_EQ(shown(p->w), std::vector<std::string>{"four"}) << p->name;
    EXPECT_EQ(pb.w.comp<snews>("mainob/snews").sserver, "server1");
}

TEST_F(ArenaNews, OtherGroupsAreNotHeardAndTheListenerEndsWithTheTicker) {
    a.root().child("serverXs/server100/sarenanew").set(Json("test server line"));
    frames(5);
    EXPECT_TRUE(shown(b).empty());
    const size_t before = shared->listenerCount();
    b.engine.scene().destroy(b.find("mainob/snews"));
    b.engine.advanceFrames(1);
    // Exactly one listener must go, the ticker's own; the others in the shared database stay.
    EXPECT_EQ(shared->listenerCount(), before - 1);
}

class ArenaNewsInTutorial : public ArenaNews {
protected:
    ArenaNewsInTutorial() {
        // Replaces the hook set by the base class, so no stored line is written in this fixture.
        beforeLoad = [this] { b.put(pb.user("tutorailstate"), 2); };
    }
};

TEST_F(ArenaNewsInTutorial, APlayerInTheTutorialAtTheHubsStartHearsNothing) {
    // Leaving the tutorial after the hub has started makes no difference: the state at the start
    // decides.
    pb.heroc().tutorailstate = 3;
    frames(3);
    write("one");
    seconds(1);
    EXPECT_TRUE(shown(b).empty());
    EXPECT_EQ(shown(a), std::vector<std::string>{"one"});
}

}  // namespace
}  // namespace gm
