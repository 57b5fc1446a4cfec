/*
 * Checks who hears a notice posted on a NoticeBoard, and when. on() makes a subscription for one
 * notice type and a Hearing keeps it, so the subscription lasts as long as the Hearing. post()
 * calls the subscribers of that type and returns whether there were any.
 */
#include "core/notices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gm {
namespace {

struct Levelled {
    int level;
};
struct Upgraded {};

TEST(NoticeBoard, SubscribersHearInTheOrderTheySubscribedAndOnlyTheirNotice) {
    NoticeBoard board;
    std::vector<std::string> heard;
    Hearing a, b;
    a.keep(board.on<Levelled>([&](const Levelled& n) { heard.push_back("a" + std::to_string(n.level)); }));
    b.keep(board.on<Levelled>([&](const Levelled& n) { heard.push_back("b" + std::to_string(n.level)); }));
    b.keep(board.on<Upgraded>([&](const Upgraded&) { heard.push_back("b-up"); }));
    EXPECT_TRUE(board.post(Levelled{3}));
    EXPECT_TRUE(board.post(Upgraded{}));
    EXPECT_EQ(heard, (std::vector<std::string>{"a3", "b3", "b-up"}));
}

TEST(NoticeBoard, ASubscriptionEndsWithItsOwner) {
    NoticeBoard board;
    int heard = 0;
    {
        Hearing gone;
        gone.keep(board.on<Upgraded>([&](const Upgraded&) { ++heard; }));
        board.post(Upgraded{});
    }
    EXPECT_FALSE(board.post(Upgraded{}));   // nobody left to hear it
    EXPECT_EQ(heard, 1);
}

TEST(NoticeBoard, ACopiedSubscriberHearsNothingAndTheOriginalKeepsHearing) {
    NoticeBoard board;
    int heard = 0;
    Hearing original;
    original.keep(board.on<Upgraded>([&](const Upgraded&) { ++heard; }));
    {
        // Two posts must give two calls. Had the copy subscribed too, the first post alone would
        // have counted twice, and had its end cancelled the original's subscription, the second
        // post would not have counted.
        Hearing copy = original;   // a copied component was never subscribed
        board.post(Upgraded{});
    }
    board.post(Upgraded{});
    EXPECT_EQ(heard, 2);
}

TEST(NoticeBoard, ASubscriberEndedDuringARoundIsSkippedAndOneAddedWaitsForTheNext) {
    NoticeBoard board;
    std::vector<std::string> heard;
    // Held by pointer so that the first handler can destroy it in the middle of the round. It
    // subscribed before the post, yet must no longer be called once reset.
    auto second = std::make_unique<Hearing>();
    Hearing first, late;
    first.keep(board.on<Upgraded>([&](const Upgraded&) {
        heard.push_back("first");
        second.reset();
        late.keep(board.on<Upgraded>([&](const Upgraded&) { heard.push_back("late"); }));
    }));
    second->keep(board.on<Upgraded>([&](const Upgraded&) { heard.push_back("second"); }));
    board.post(Upgraded{});
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
}

TEST(NoticeBoard, ASubscriptionMayOutliveItsBoard) {
    // Declared outside the board's block, so the board is destroyed first and the subscription is
    // left pointing at nothing.
    Hearing keeps;
    {
        NoticeBoard board;
        keeps.keep(board.on<Upgraded>([](const Upgraded&) {}));
    }
    keeps.endAll();   // no board to leave: nothing happens
    SUCCEED();
}

}  // namespace
}  // namespace gm
