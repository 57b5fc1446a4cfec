/*
 * A referral code has two sides, and both are played here: an owner takes a code and claims
 * rewards for the scores of its friends, and a friend joins a code and sends its score to it.
 * Codes live under `referral/<code>`, with `data/val` marking a code as taken and `refs/0` to
 * `refs/2` holding up to three friends, while each player's own record keeps the code, the index
 * and the claim counters. A claim needs the owner view to have read the friends first and
 * `checker` to have chosen one of them. The last tests let two players act on one code at the same
 * time.
 */
#include "social/referral.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"
#include "platform/widgets.h"
#include "shops/Purchaser.h"

namespace gm {
namespace {

using test::HubWorld;

const std::string kScreen = "mainob/referral/screen";
const std::string kOwner = kScreen + "/owner";
const std::string kFriend = kScreen + "/friend";

class Referral : public ::testing::Test {
protected:
    void SetUp() override {
        w.pasttutorial();
        w.atlevel(10);   // the referral screen opens from level 10
        ASSERT_TRUE(w.load());
        heroc.pics = {"pic0", "pic1", "pic2", "pic3"};
        heroc.playername = "Me";
        heroc.profilepic = 2;
        // One code exists from the start, to be refused as an own code and to be joined as a
        // friend. The logs are cleared after it, or this write would count as one made by the
        // screen.
        w.put("referral/TAKEN/data/val", 1);
        w.sets.clear();
        w.reads.clear();
    }
    void tap(const std::string& path) {
        w.tap(path);
        // Both the reads and the writes behind a button finish in later frames, so each tap waits
        // before anything is checked.
        w.engine.advanceFrames(5);
    }
    void choose(const std::string& code) {
        w.type(kOwner + "/choosecode/enterowncode", code);
        tap(kOwner + "/choosecode/confirm");
    }
    void join(const std::string& code) {
        w.type(kFriend + "/notchoosen/referal", code);
        tap(kFriend + "/notchoosen/join");
    }
    void friendsview() {
        tap("mainob/referral/open");
        tap(kScreen + "/friends");
    }
    std::string message() { return w.comp<Label>(kScreen + "/error/text").text(); }
    bool referralwrites() {
        // Only paths that begin with the word count. The player's own record lies under another
        // root, so saving there is not taken for a change to a code.
        return std::any_of(w.sets.begin(), w.sets.end(), [](const std::string& p) { return p.rfind("referral", 0) == 0; });
    }
    int referralreads() {
        return static_cast<int>(std::count_if(w.reads.begin(), w.reads.end(),
                                              [](const std::string& p) { return p.rfind("referral", 0) == 0; }));
    }
    void friends(const std::string& code, int n) {
        // Friends take the indexes from 0 without gaps, and friend i scores 100 * (i + 1): friend
        // 0 has 100 and friend 1 has 200.
        for (int i = 0; i < n; ++i)
            w.put("referral/" + code + "/refs/" + std::to_string(i),
                  Json{{"name", "F" + std::to_string(i)}, {"pic", i}, {"score", 100 * (i + 1)}});
    }

    // The own code MINE with friends of these scores, read by the owner view: claims are
    // for its friends.
    void owned(std::initializer_list<int> scores) {
        // The code is set before the screen opens, since opening it is what reads the friends. A
        // claim made without that read is refused.
        rf.owncode = "MINE";
        w.put("referral/MINE/data/val", 1);
        int i = 0;
        for (int score : scores) w.put("referral/MINE/refs/" + std::to_string(i++), Json{{"name", "F"}, {"pic", 0}, {"score", score}});
        tap("mainob/referral/open");
    }

    HubWorld w;
    referral& rf = w.comp<referral>("mainob/referral");
    herochoice& heroc = w.comp<herochoice>("mainob/herochoice");
    inventory& inv = w.comp<inventory>("mainob/inventory");
};

TEST_F(Referral, RefusedOwnCodesWriteNothing) {
    tap("mainob/referral/open");
    ASSERT_TRUE(w.shown(kOwner + "/choosecode"));
    // `reads` tells whether the database has to be asked. Only a code that could exist is worth a
    // read; the others are refused on the spot.
    struct Case { const char* code; std::string text; bool reads; };
    // Blanks alone count as empty. A slash would address a place below another code, and a dot or
    // a hash cannot be part of a database key.
    const Case cases[] = {
        {"TAKEN", "Referral code already exists", true},
        {"", "Referral code can't be empty", false},
        {"   ", "Referral code can't be empty", false},
        {"a/b", rf.refusedtext, false},
        {"a.b", rf.refusedtext, false},
        {"a#b", rf.refusedtext, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        w.reads.clear();
        choose(c.code);
        EXPECT_EQ(message(), c.text);
        EXPECT_EQ(referralreads() > 0, c.reads);
        // Each refusal must lower the wait panel and leave the input open, so that the player can
        // try another code at once.
        EXPECT_FALSE(w.shown(kScreen + "/ban"));
        EXPECT_TRUE(w.shown(kOwner + "/choosecode"));
    }
    EXPECT_FALSE(referralwrites());
    EXPECT_TRUE(rf.owncode.empty());
}

TEST_F(Referral, ANewOwnCodeIsTakenAndStored) {
    tap("mainob/referral/open");
    choose("MINE");
    EXPECT_FALSE(w.shown(kOwner + "/choosecode"));
    EXPECT_EQ(rf.owncode, "MINE");
    // Taking a code writes in two places: the mark that makes it taken for everyone, and the
    // player's own record, from which it is known again later.
    EXPECT_EQ(w.get("referral/MINE/data/val").value(), Json(1));
    EXPECT_EQ(w.get(w.user("owncode")).value(), Json("MINE"));
}

TEST_F(Referral, TheOwnerViewShowsFriendsAndIsReadOnceIn15Seconds) {
    rf.owncode = "MINE";
    w.put("referral/MINE/data/val", 1);
    friends("MINE", 2);
    tap("mainob/referral/open");
    EXPECT_EQ(w.comp<Label>(kOwner + "/showonwcode").text(), "Your referral code is: MINE");
    EXPECT_TRUE(w.shown(kOwner + "/obs0"));
    EXPECT_TRUE(w.shown(kOwner + "/obs1"));
    // Only two friends are stored, so the third place stays hidden.
    EXPECT_FALSE(w.shown(kOwner + "/obs2"));
    EXPECT_EQ(w.comp<Label>(kOwner + "/obs1/showname").text(), "F1");
    EXPECT_EQ(w.comp<Image>(kOwner + "/obs1/showipic").sprite, "pic1");
    // The score is kept in `datas` under the friend's index, the same index that `checker` and the
    // claims use.
    EXPECT_EQ(rf.datas[1], 200);
    EXPECT_EQ(w.comp<Label>(kOwner + "/showporg").text(), "100");   // friend 0 shown
    EXPECT_FALSE(w.shown(kScreen + "/ban"));
    // Still within 15 seconds of the read made on opening, so the view is drawn from what it has
    // and the count stays at 1.
    tap(kScreen + "/mine");
    EXPECT_EQ(referralreads(), 1);
    w.engine.advanceSeconds(15.1);
    tap(kScreen + "/mine");
    EXPECT_EQ(referralreads(), 2);
}

TEST_F(Referral, AnOwnCodeWhoseRecordIsGoneIsForgotten) {
    // The player holds a code that has no record in the database. The view has to drop it and
    // offer the choice again, or the player would be stuck with a dead code.
    rf.owncode = "GONE";
    tap("mainob/referral/open");
    EXPECT_TRUE(rf.owncode.empty());
    EXPECT_TRUE(w.shown(kOwner + "/choosecode"));
    EXPECT_FALSE(w.shown(kScreen + "/ban"));
}

TEST_F(Referral, RefusedSubscriptions) {
    w.put("referral/FULL/data/val", 1);
    friends("FULL", 3);
    // The friends were stored under the same root that `referralwrites` watches, so the log is
    // emptied before the refusals are tried.
    w.sets.clear();
    friendsview();
    ASSERT_TRUE(w.shown(kFriend + "/notchoosen"));
    struct Case { const char* code; const char* text; bool reads; };
    const Case cases[] = {
        {"FULL", "Referral code is full", true},
        {"NOPE", "Referral code doesn't exist", true},
        {"", "Referral code doesn't exist", false},
        {"x/refs", "Referral code doesn't exist", false},
        {"x$", "Referral code doesn't exist", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        w.reads.clear();
        join(c.code);
        EXPECT_EQ(message(), c.text);
        EXPECT_EQ(referralreads() > 0, c.reads);
        EXPECT_FALSE(w.shown(kScreen + "/ban"));
    }
    EXPECT_FALSE(referralwrites());
    EXPECT_TRUE(rf.codesubbedto.empty());
}

TEST_F(Referral, AFriendJoinsAsTheNextIndexAndItsScoreStopsAt2000) {
    // One friend already holds index 0, so the next one gets 1. The index is saved with the player
    // because later scores are sent to that same place.
    friends("TAKEN", 1);
    w.comp<idlebattle>("mainob/idlebattle").stage = 2500;
    friendsview();
    join("TAKEN");
    EXPECT_TRUE(w.shown(kFriend + "/choosen"));
    EXPECT_FALSE(w.shown(kFriend + "/notchoosen"));
    EXPECT_EQ(w.comp<Label>(kFriend + "/choosen/showchoosen").text(), "TAKEN");
    EXPECT_EQ(rf.codeindex, 1);
    w.engine.advanceFrames(5);
    EXPECT_EQ(w.get(w.user("codesubbedto")).value(), Json("TAKEN"));
    EXPECT_EQ(w.get(w.user("codeindex")).toInt(), 1);
    // The joining record takes the stage as it is, 2500 here. The limit of 2000 applies to the
    // updates sent afterwards.
    EXPECT_EQ(w.get("referral/TAKEN/refs/1").value(), (Json{{"name", "Me"}, {"pic", 2}, {"score", 2500}, {"uid", "uid1"}}));

    auto& idle = w.comp<idlebattle>("mainob/idlebattle");
    // The stages go over the limit, below it, onto it and over it again. The last one, 2400, must
    // not get through, so 2000 is what remains.
    for (int stage : {2001, 1800, 2000, 2400}) {
        idle.stage = stage;
        rf.sendnewdata();
        w.engine.advanceFrames(2);
    }
    EXPECT_EQ(w.get("referral/TAKEN/refs/1/score").value(), Json(2000));
}

TEST_F(Referral, MilestonesMarkFromTheNextHundredButClaimFromTheirOwn) {
    owned({350});
    // Scores and claim counters are set in memory, so the marks can be tested apart from the
    // stored values. The friend stored by `owned` is still needed for the claims further down.
    rf.datas = {350, 0, 0};
    // The counter is both the number of rewards taken and the index of the next one: 3 means that
    // 0, 1 and 2 are done.
    rf.refrews = {3, 0, 0};
    rf.checker(0);
    auto mark = [&](int j, const char* m) { return w.shown(kOwner + "/sm" + std::to_string(j) + "/" + m); };
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(mark(j, "done")) << j;
    // Milestone 3 shows no mark at 350, because its ready mark waits for 400.
    for (int j = 3; j < referral::kMilestones; ++j) {
        EXPECT_FALSE(mark(j, "ready")) << j;
        EXPECT_FALSE(mark(j, "done")) << j;
    }
    EXPECT_FLOAT_EQ(w.comp<Image>(kOwner + "/fillz").fill(), 350.0f / 2000);
    inv.diamonds = 100;
    // The claim of milestone 3 goes by 300, not 400, so it is paid at 350 even without the ready
    // mark. It gives 8000 diamonds and moves the counter to 4.
    rf.cliamrewza();
    EXPECT_EQ(inv.diamonds, 8100);
    EXPECT_EQ(rf.refrews[0], 4);
    EXPECT_EQ(w.comp<Image>(kOwner + "/sm3").sprite, rf.claimed);
    rf.cliamrewza();   // 350 is below 400: refused
    EXPECT_EQ(rf.refrews[0], 4);
    // The claim of milestone 4 was refused at 350, and at 500 its mark appears too. A changed
    // score shows only after `checker` has drawn the marks again.
    rf.datas[0] = 500;
    rf.checker(0);
    EXPECT_TRUE(mark(4, "ready"));
    EXPECT_EQ(w.comp<Image>(kOwner + "/sm4").sprite, rf.claim);
    w.engine.advanceFrames(5);
    // A claim saves both the reward and the counter. With only one of them stored, a reload would
    // lose the reward or let it be claimed twice.
    EXPECT_EQ(w.get(w.user("diamonds")).toInt(), 8100);
    EXPECT_EQ(w.get(w.user("refrews0")).toInt(), 4);
}

// The milestone rows wait for the owner view; marks set while it is hidden make them, in
// their places after the progress, with the marks set.
TEST_F(Referral, MilestoneRowsWaitForTheOwnerViewAndTakeTheMarksSetMeanwhile) {
    EXPECT_TRUE(w.find(kOwner)->childrenWaiting());
    rf.datas = {350, 0, 0};
    rf.refrews = {3, 0, 0};
    // Setting the marks needs the row objects, so this call has to make them while the view itself
    // stays hidden.
    rf.checker(0);
    EXPECT_FALSE(w.shown(kOwner));
    EXPECT_FALSE(w.find(kOwner)->childrenWaiting());
    std::vector<std::string> names;
    for (const auto& c : w.find(kOwner)->madeChildren()) names.push_back(c->name());
    // Everything after the progress text is compared as one list. It proves that the rows come in
    // number order and stand before `claimz` and `cl`, not at the end where late children would
    // otherwise land.
    const auto at = std::find(names.begin(), names.end(), "showporg");
    ASSERT_NE(at, names.end());
    std::vector<std::string> want;
    for (int j = 0; j < referral::kMilestones; ++j) want.push_back("sm" + std::to_string(j));
    want.insert(want.end(), {"claimz", "cl"});
    EXPECT_EQ(std::vector<std::string>(at + 1, names.end()), want);
    // `activeSelf` is asked instead of `shown`, because the parent is hidden and nothing below it
    // counts as shown.
    for (int j = 0; j < referral::kMilestones; ++j)
        EXPECT_EQ(w.find(kOwner + "/sm" + std::to_string(j) + "/done")->activeSelf(), j < 3) << j;
}

TEST_F(Referral, VipMilestonesAndClaimsPastTheLast) {
    auto& buyer = w.comp<Purchaser>("mainob/Purchaser");
    owned({2000, 2000});
    rf.datas = {2000, 2000, 0};
    // Friend 0 is about to claim milestone 7, which raises the VIP level. Friend 1 has a counter
    // of 20, which lies past the last milestone.
    rf.refrews = {7, 20, 0};
    rf.checker(0);
    rf.cliamrewza();
    EXPECT_EQ(buyer.vip, 10);
    EXPECT_EQ(rf.refrews[0], 8);
    rf.checker(1);
    const int gold = inv.gold;
    // Past the end the claim still goes through and moves the counter from 20 to 21, but it pays
    // nothing. Gold and the VIP level are compared for that reason.
    rf.cliamrewza();
    EXPECT_EQ(rf.refrews[1], 21);
    EXPECT_EQ(inv.gold, gold);
    EXPECT_EQ(buyer.vip, 10);
    w.engine.advanceFrames(5);
    EXPECT_EQ(w.get(w.user("vip")).toInt(), 10);
}

TEST_F(Referral, AClaimNeedsAFriendOfTheOwnCodeAsLastRead) {
    // No own code: a score typed into memory pays nothing.
    rf.datas = {500, 0, 0};
    // The chosen friend is set directly here, without `checker`, so the only thing missing is a
    // code of the player's own.
    rf.savedindex = 0;
    inv.book2 = 0;
    rf.cliamrewza();
    EXPECT_EQ(rf.refrews[0], 0);
    EXPECT_EQ(inv.book2, 0);

    // An own code with one friend: the empty second slot pays nothing.
    owned({500});
    rf.checker(1);
    // The score in memory would be enough, but the last read brought just one friend. Slot 1 has
    // nobody in it, so its claim must fail and its counter stay 0.
    rf.datas[1] = 500;
    rf.cliamrewza();
    EXPECT_EQ(rf.refrews[1], 0);
    // The same score in the slot of the real friend is paid, which shows that the refusals came
    // from the missing friend and not from the score.
    rf.checker(0);
    rf.cliamrewza();
    EXPECT_EQ(rf.refrews[0], 1);
    EXPECT_EQ(inv.book2, 5);
    w.engine.advanceFrames(5);
    EXPECT_EQ(w.get(w.user("refrews0")).toInt(), 1);
    // A refused claim must not save its counter either, not even as a zero.
    EXPECT_FALSE(w.get(w.user("refrews1")).exists());
}

TEST_F(Referral, AReadThatNeverAnswersLowersTheWaitPanel) {
    // The lookup of the code gets no answer, so the join can neither go on nor be refused. After
    // ten seconds the panel is lowered, and no code is kept as joined.
    w.db->injectFault("referral/SLOW", {DbFault::Kind::Hang});
    friendsview();
    join("SLOW");
    EXPECT_TRUE(w.shown(kScreen + "/ban"));
    w.engine.advanceSeconds(10.1);
    EXPECT_FALSE(w.shown(kScreen + "/ban"));
    EXPECT_TRUE(rf.codesubbedto.empty());
}

// Two players at once on one code.
class ReferralRace : public Referral {
protected:
    void SetUp() override {
        // The first player is set up by the base class. The second needs its own sign-in before
        // its load, or both worlds would play as the same user.
        Referral::SetUp();
        other.signin("uid2", "server3");
        other.pasttutorial();
        other.atlevel(10);
        ASSERT_TRUE(other.load());
        other.comp<herochoice>("mainob/herochoice").playername = "Other";
    }
    referral& rf2() { return other.comp<referral>("mainob/referral"); }
    void typeboth(const std::string& field, const std::string& code) {
        w.type(field, code);
        other.type(field, code);
    }
    void tapboth(const std::string& path) {
        // Both taps come before either world runs a frame, and then the two take turns frame by
        // frame. Running one world to the end first would let it finish alone, and there would be
        // no race to test.
        w.tap(path);
        other.tap(path);
        for (int i = 0; i < 6; ++i) {
            w.engine.advanceFrames(1);
            other.engine.advanceFrames(1);
        }
    }
    std::string message(HubWorld& h) { return h.comp<Label>(kScreen + "/error/text").text(); }
    // Built on the database of the first world, so each player sees what the other writes. The
    // base class's members exist by then, which makes `w.db` usable here.
    HubWorld other{w.db};
};

TEST_F(ReferralRace, OfTwoPlayersJoiningACodeWithTwoFriendsOneIsTheThird) {
    friends("TAKEN", 2);
    for (HubWorld* h : {&w, &other}) {
        h->tap("mainob/referral/open");
        h->tap(kScreen + "/friends");
    }
    typeboth(kFriend + "/notchoosen/referal", "TAKEN");
    tapboth(kFriend + "/notchoosen/join");
    // Which of the two wins is left open. The test asks only that exactly one does, and takes
    // winner and loser from the result.
    const bool first = !rf.codesubbedto.empty(), second = !rf2().codesubbedto.empty();
    EXPECT_NE(first, second);
    EXPECT_EQ(message(first ? other : w), "Referral code is full");
    EXPECT_EQ((first ? rf : rf2()).codeindex, 2);
    const Snapshot refs = w.get("referral/TAKEN/refs");
    // Two friends were there and one place was free. The count and the name at index 2 together
    // show that the loser neither added a fourth record nor wrote over the winner's.
    EXPECT_EQ(refs.childCount(), 3u);
    EXPECT_EQ(refs.child("2/name").text(), first ? "Me" : "Other");
}

TEST_F(ReferralRace, OfTwoPlayersChoosingOneCodeOneGetsIt) {
    for (HubWorld* h : {&w, &other}) h->tap("mainob/referral/open");
    // Both owner views need to have been drawn before the code is typed, since the input belongs
    // to the choice they offer.
    w.engine.advanceFrames(2);
    other.engine.advanceFrames(2);
    typeboth(kOwner + "/choosecode/enterowncode", "SAME");
    tapboth(kOwner + "/choosecode/confirm");
    const bool first = rf.owncode == "SAME", second = rf2().owncode == "SAME";
    EXPECT_NE(first, second);
    EXPECT_EQ(message(first ? other : w), "Referral code already exists");
    // The loser's own record is checked too: if first is true, the winner is uid1 and uid2 must
    // have no code stored. A code saved before the claim was settled would be found here.
    EXPECT_FALSE(w.get(std::string(first ? "serverXs/server3/users/uid2" : "serverXs/server3/users/uid1") + "/owncode").exists());
}

}  // namespace
}  // namespace gm
