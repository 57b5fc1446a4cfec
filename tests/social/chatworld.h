#pragma once
// Two players on one database, each with a loaded hub, in the chat's virtual time: "a"
// (uid1 on server3) and "b" (uid2 on server7). Both are past the tutorial at level 40.
#include <gtest/gtest.h>

#include <string>

#include "../core/hubworld.h"
#include "core/herochoice.h"
#include "core/records.h"
#include "gear/smallhero.h"
#include "platform/widgets.h"

namespace gm::test {

// A player's own language, profile and hub.
struct Player {
    HubWorld& w;
    std::string uid, serverkey;
    std::string base(const std::string& branch) const { return "serverXs/" + serverkey + "/" + branch + "/" + uid; }
    std::string user(const std::string& key) const { return base("users") + "/" + key; }
    herochoice& heroc() { return w.comp<herochoice>("mainob/herochoice"); }
    data1& local() { return w.comp<data1>("local"); }
    std::string row(const std::string& list, int i) {
        return w.comp<Label>(list + "/row" + std::to_string(i) + "/content/showlevel").text();
    }
    // The row's content is up (the chat window itself may be closed).
    bool filled(const std::string& list, int i) {
        return w.comp<smallhero>(list + "/row" + std::to_string(i)).object().child("content")->activeSelf();
    }
    std::string picture(const std::string& list, int i) {
        return w.comp<Image>(list + "/row" + std::to_string(i) + "/content/heroob").sprite;
    }
    std::string frame(const std::string& list, int i) {
        return w.comp<Image>(list + "/row" + std::to_string(i) + "/content/cancelo").sprite;
    }
    // The rows that hold a line, as "row: text".
    std::vector<std::string> lines(const std::string& list) {
        std::vector<std::string> out;
        for (int i = 0; i < 20; ++i)
            if (filled(list, i)) out.push_back(std::to_string(i) + ": " + row(list, i));
        return out;
    }
};

class ChatWorld : public ::testing::Test {
protected:
    void SetUp() override {
        b.signin(pb.uid, pb.serverkey);
        for (Player* p : {&pa, &pb}) {
            p->w.put(p->user("tutorailstate"), 3);
            p->w.put(p->base("playerdata") + "/forshow",
                     Json{{"name", p == &pa ? "Ann" : "Bob"}, {"level", 40}, {"pic", 2}, {"frame", 1}});
        }
        // Set the languages before the load: the chat channels follow them.
        a.comp<data1>("local").into[7] = language;
        b.comp<data1>("local").into[7] = language;
        if (beforeLoad) beforeLoad();
        ASSERT_TRUE(a.load());
        ASSERT_TRUE(b.load());
        for (Player* p : {&pa, &pb}) {
            p->heroc().tutorailstate = 3;
            p->heroc().level = 40;
            p->heroc().profilepic = 2;
            p->heroc().framespic = 1;
            p->heroc().pics = {"pic0", "pic1", "pic2"};
        }
        pa.heroc().playername = "Ann";
        pb.heroc().playername = "Bob";
        frames();
        ASSERT_EQ(pa.heroc().playername, "Ann");
        ASSERT_EQ(pb.heroc().level, 40);
    }

    // Runs frames on both phones, so that each one's writes reach the other's listeners.
    void frames(int n = 3) {
        for (int i = 0; i < n; ++i) {
            a.engine.advanceFrames(1);
            b.engine.advanceFrames(1);
        }
    }

    int language = 0;
    std::function<void()> beforeLoad;
    std::shared_ptr<EmbeddedDb> shared = EmbeddedDb::openInMemory();
    HubWorld a{shared}, b{shared, {2026, 3, 7, 9, 5, 2}, 2};
    Player pa{a, "uid1", "server3"}, pb{b, "uid2", "server7"};
};

}  // namespace gm::test
