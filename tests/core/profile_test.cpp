/*
 * Checks the player's profile: VIP label, music track, title, picture, frame, profile card and the
 * hub's item counters. Most tests use the Profile fixture, which loads a hub for a stored player
 * and then empties the list of writes, so that `w.sets` shows only what the test itself caused.
 * They act by tapping controls or by calling herochoice directly, then read the labels and images.
 * Where saving matters they let half a second pass before looking at the database.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/herochoice.h"
#include "core/records.h"
#include "gear/inventory.h"
#include "heroes/power.h"
#include "hubworld.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "shops/Purchaser.h"

namespace gm {
namespace {

using test::HubWorld;

constexpr const char* kHc = "mainob/herochoice";

class Profile : public ::testing::Test {
protected:
    // The stored values must be in place before load(). Clearing `sets` comes last because both
    // the puts and the load may add paths to it.
    void SetUp() override {
        w.put(w.user("tutorailstate"), 3);
        w.put(w.player("forshow/name"), "Ana");
        w.put(w.player("forshow/level"), 42);
        ASSERT_TRUE(w.load());
        w.engine.advanceFrames(2);
        w.sets.clear();
    }
    herochoice& heroc() { return w.comp<herochoice>(kHc); }
    std::string error() { return w.comp<Label>(std::string(kHc) + "/error/text").text(); }
    // Passes the caller's source location on, so a failed tap is reported at the line of the test
    // and not here.
    void tap(const std::string& path, std::source_location at = std::source_location::current()) {
        w.tap(std::string(kHc) + "/" + path, at);
    }
    // Needs the exact full path, and sees only writes that have already gone out, so a test has to
    // advance time before relying on false.
    bool wrote(const std::string& path) const {
        for (auto& s : w.sets)
            if (s == path) return true;
        return false;
    }
    HubWorld w;
};

TEST(VipLabel, ThresholdsOfTheVipLevels) {
    // The pairs sit at the edges of the levels: 19 points are still VIP 0 and 20 are VIP 1, 24999
    // are VIP 9 and 25000 are VIP 10. More points than that stay at VIP 10.
    const std::pair<int, const char*> cases[] = {
        {0, "VIP 0"},    {19, "VIP 0"},    {20, "VIP 1"},     {99, "VIP 1"},     {100, "VIP 2"},
        {400, "VIP 3"},  {1000, "VIP 4"},  {1500, "VIP 5"},   {2500, "VIP 6"},   {4000, "VIP 7"},
        {10000, "VIP 8"}, {15000, "VIP 9"}, {24999, "VIP 9"}, {25000, "VIP 10"}, {900000, "VIP 10"},
    };
    for (auto [points, text] : cases) EXPECT_EQ(herochoice::viplabel(points), text) << points;
}

TEST_F(Profile, VipLabelAtHubStartAndAfterAChange) {
    EXPECT_EQ(w.comp<Label>(std::string(kHc) + "/idles/profile/showvip").text(), "VIP 0");
    w.comp<Purchaser>("mainob/Purchaser").vip = 20;
    heroc().updtvip();
    EXPECT_EQ(w.comp<Label>(std::string(kHc) + "/idles/profile/showvip").text(), "VIP 1");
}

TEST(ProfileStart, LoadedVipPointsShowAtHubStart) {
    HubWorld w;
    w.put(w.user("tutorailstate"), 3);
    w.put(w.user("vip"), 25000);
    ASSERT_TRUE(w.load());
    w.engine.advanceFrames(2);
    EXPECT_EQ(w.comp<Label>(std::string(kHc) + "/idles/profile/showvip").text(), "VIP 10");
}

TEST_F(Profile, NextTrackStaysOnTheOnlyUnlockedTrack) {
    tap("idles/profile/customise");
    tap("customise/nexttrack");
    w.engine.advanceSeconds(0.5);
    // With only track 0 unlocked the search comes back to where it started, so neither the track
    // nor the database changes.
    EXPECT_EQ(heroc().currentmusic, 0);
    EXPECT_FALSE(wrote(w.user("currentmusic")));
}

TEST_F(Profile, NextTrackSkipsLockedTracksAndWraps) {
    // From track 0 the next tap passes locked track 1 and picks 2; the tap after that wraps round
    // to 0.
    heroc().music = {1, 0, 1};
    tap("idles/profile/customise");
    tap("customise/nexttrack");
    EXPECT_EQ(heroc().currentmusic, 2);
    auto& player = w.comp<AudioSource>(std::string(kHc) + "/mainad");
    // clips, vols and musicnames are all indexed by track number, so the three lists must keep the
    // same order.
    EXPECT_EQ(player.clip, heroc().clips[2]);
    EXPECT_EQ(player.volume, heroc().vols[2]);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(w.comp<Label>(std::string(kHc) + "/customise/showtxt").text(), "Track: " + heroc().musicnames[2]);
    tap("customise/nexttrack");
    EXPECT_EQ(heroc().currentmusic, 0);
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(w.get(w.user("currentmusic")).toInt(), 0);
}

TEST_F(Profile, NextTrackWithNoTrackUnlockedChangesNothing) {
    heroc().music = {0, 0, 0};
    heroc().currentmusic = 1;
    heroc().changemusic();   // returns instead of searching for ever
    EXPECT_EQ(heroc().currentmusic, 1);
    w.engine.advanceSeconds(0.5);
    EXPECT_FALSE(wrote(w.user("currentmusic")));
}

TEST(ProfileStart, StoredTrackPlaysAtHubStartWithoutASave) {
    HubWorld other;
    other.put(other.user("tutorailstate"), 3);
    other.put(other.user("currentmusic"), 1);
    other.put(other.user("music1"), 1);
    // put() goes through the recording connection, so the path of currentmusic is already in
    // `sets`. Without this clear the loop at the end would fail on the test's own write.
    other.sets.clear();
    ASSERT_TRUE(other.load());
    other.engine.advanceFrames(2);
    auto& player = other.comp<AudioSource>(std::string(kHc) + "/mainad");
    auto& hc = other.comp<herochoice>(kHc);
    EXPECT_EQ(player.clip, hc.clips[1]);
    EXPECT_TRUE(player.isPlaying());
    other.engine.advanceSeconds(0.5);
    for (auto& s : other.sets) EXPECT_NE(s, other.user("currentmusic"));
}

TEST_F(Profile, TitleChoice) {
    heroc().titles[3] = 1;
    tap("idles/profile/customise");   // lifts the locks of unlocked titles
    EXPECT_FALSE(w.find(std::string(kHc) + "/customise/titles/title3/lock")->activeSelf());
    EXPECT_TRUE(w.find(std::string(kHc) + "/customise/titles/title4/lock")->activeSelf());
    tap("customise/titles/title4");   // covered by its lock: out of reach
    EXPECT_EQ(heroc().title, -1);
    // Called directly to reach the two refusals: 12 is not a title at all, 4 is one whose flag is
    // not set. Both leave the title at -1, which means none chosen.
    heroc().setitle(12);
    EXPECT_EQ(error(), "Error, title doesn't exist");
    heroc().setitle(4);
    EXPECT_EQ(error(), "Title is locked");
    EXPECT_EQ(heroc().title, -1);

    tap("customise/titles/title3");
    EXPECT_EQ(heroc().title, 3);
    EXPECT_TRUE(w.shown(std::string(kHc) + "/idles/profile/titleobs/3"));
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(w.get(w.player("forshow/title")).text(), "3");

    // The same title again does nothing, not even a write.
    w.sets.clear();
    heroc().titles[5] = 1;
    // Title 3 is already worn, so only the change to 5 may write. The comparison below covers the
    // whole list, so a second write to any path would fail it.
    heroc().setitle(3);
    heroc().setitle(5);
    EXPECT_FALSE(w.shown(std::string(kHc) + "/idles/profile/titleobs/3"));
    EXPECT_TRUE(w.shown(std::string(kHc) + "/idles/profile/titleobs/5"));
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(w.sets, std::vector<std::string>{w.player("forshow/title")});
}

TEST_F(Profile, PictureChoice) {
    heroc().pics = std::vector<std::string>(30, "");
    heroc().pics[24] = "pic-24";
    heroc().setpic(24);
    EXPECT_EQ(heroc().profilepic, 24);
    // One choice has to reach three places: the picture in the hub, the one on the card and the
    // stored record.
    EXPECT_EQ(w.comp<Image>(std::string(kHc) + "/idles/profile/shwowpic").sprite, "pic-24");
    EXPECT_EQ(w.comp<Image>(std::string(kHc) + "/card/showz").sprite, "pic-24");
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(w.get(w.player("forshow/pic")).text(), "24");
    heroc().setpic(25);
    EXPECT_EQ(error(), "Profile picture locked, increase your vip level to unlock it");
    EXPECT_EQ(heroc().profilepic, 24);

    // A picture under its lock cannot be reached until a VIP pack lifts it.
    tap("idles/profile/customise");
    tap("customise/pics/pic15");
    EXPECT_EQ(heroc().profilepic, 24);
    // profs[0] belongs to picture 15, the first one with a lock. Setting the flag alone does not
    // move the lock; openpics() does that.
    heroc().profs[0] = 1;
    heroc().openpics();
    tap("customise/pics/pic15");
    EXPECT_EQ(heroc().profilepic, 15);
    tap("customise/pics/pic3");   // free pictures need no flag
    EXPECT_EQ(heroc().profilepic, 3);
}

// The customisation lists are made when first shown or looked into: locks lifted before
// then stay lifted on the entries made later, and only those.
TEST(ProfileLists, LocksLiftedBeforeTheListsAreMade) {
    HubWorld w;
    herochoice& heroc = w.comp<herochoice>(kHc);
    heroc.profs[0] = 1;
    heroc.frames[9] = 1;
    heroc.titles[2] = 1;
    // Has to run before the first find() below, since looking into a list makes its entries. The
    // indices are offset differently: profs[0] is picture 15, frames[9] is frame 12 and titles[2]
    // is title 2.
    heroc.openpics();
    const std::string C = std::string(kHc) + "/customise/";
    for (auto [path, locked] : {std::pair{"pics/pic15/lock", false}, {"pics/pic16/lock", true},
                                {"frames/frame12/lock", false}, {"frames/frame3/lock", true},
                                {"titles/title2/lock", false}, {"titles/title3/lock", true}}) {
        const Object* lock = w.find(C + path);
        ASSERT_NE(lock, nullptr) << path;
        EXPECT_EQ(lock->activeSelf(), locked) << path;
    }
    EXPECT_EQ(w.find(C + "pics/pic3/lock"), nullptr);   // free pictures have no lock
    EXPECT_EQ(w.find(C + "pics")->childCount(), static_cast<size_t>(herochoice::kPictures));
    EXPECT_EQ(w.find(C + "titles")->childCount(), static_cast<size_t>(herochoice::kTitles));
}

// A frame's VIP label copies the picture's of its tier: looked into first, the frames make
// the pictures before them.
TEST(ProfileLists, FramesLookedIntoFirstShowTheirVipTiers) {
    HubWorld w;
    const std::string C = std::string(kHc) + "/customise/";
    // Frames 3 to 12 and pictures 15 to 24 span the same VIP levels 1 to 10, so frame 3 goes with
    // picture 15 and frame 12 with picture 24. Entries below those ranges have no VIP label.
    EXPECT_EQ(w.comp<Label>(C + "frames/frame3/vip").text(), "VIP 1");
    EXPECT_EQ(w.comp<Label>(C + "frames/frame12/vip").text(), "VIP 10");
    EXPECT_EQ(w.comp<Label>(C + "pics/pic24/vip").text(), "VIP 10");
    EXPECT_EQ(w.find(C + "pics/pic14/vip"), nullptr);
    EXPECT_EQ(w.find(C + "frames/frame2/vip"), nullptr);
}

TEST_F(Profile, FrameChoice) {
    struct Case {
        int frame;
        int flag;     // frames[] entry set first, -1 none
        bool taken;
    };
    // Frames 0 and 2 need no flag. From 3 on, frame n needs frames[n - 3]: frame 12 is refused
    // with flag 8 and taken with flag 9. Frame 13 is past the last one and is refused even with
    // flag 9 set.
    for (const Case& c : {Case{0, -1, true}, Case{2, -1, true}, Case{3, -1, false}, Case{3, 0, true},
                          Case{12, 8, false}, Case{12, 9, true}, Case{13, 9, false}}) {
        heroc().frames.assign(10, 0);
        if (c.flag >= 0) heroc().frames[static_cast<size_t>(c.flag)] = 1;
        // No case asks for -5, so finding it afterwards proves that the refused frame changed
        // nothing.
        heroc().framespic = -5;
        // The label keeps its last message, so without this a taken frame would still show the
        // refusal of the case before.
        w.comp<Label>(std::string(kHc) + "/error/text").setText("");
        heroc().setframe(c.frame);
        EXPECT_EQ(heroc().framespic, c.taken ? c.frame : -5) << c.frame;
        EXPECT_EQ(error(), c.taken ? "" : "Frame is locked, increase your vip level to unlock it") << c.frame;
    }
    // Frame 12 was the last one taken. The refused 13 after it must leave both the picture and the
    // stored value alone.
    EXPECT_EQ(w.comp<Image>(std::string(kHc) + "/idles/profile/showframe").sprite, heroc().framepics[12]);
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(w.get(w.player("forshow/frame")).text(), "12");
}

TEST_F(Profile, ProfileCard) {
    w.comp<power>("mainob/power").powerval = 1234.5f;
    w.find("local")->get<data1>()->i(4) = 3;
    // The load has already moved the clock on, so it is set again to give the card a known time.
    // The card shows it without leading zeros, as 9:5:2.
    w.engine.clock().set({2026, 3, 7, 9, 5, 2});
    tap("idles/profile/card");
    const std::string card = std::string(kHc) + "/card/allshows/";
    EXPECT_TRUE(w.shown(std::string(kHc) + "/card"));
    EXPECT_EQ(w.comp<Label>(card + "0").text(), "Ana");
    EXPECT_EQ(w.comp<Label>(card + "1").text(), "Lv. 42");
    // 1234.5 is shown as 1235: the half goes up, not to the even 1234.
    EXPECT_EQ(w.comp<Label>(card + "2").text(), "1235");
    EXPECT_EQ(w.comp<Label>(card + "3").text(), "Server-3");
    EXPECT_EQ(w.comp<Label>(card + "4").text(), "3/7  9:5:2");
    EXPECT_EQ(w.comp<Label>(card + "5").text(), "UID: uid1");
    w.comp<power>("mainob/power").powerval = 0;
    // Opening the card again fills the labels anew; a power of 0 gives an empty label and not "0".
    heroc().open();
    EXPECT_EQ(w.comp<Label>(card + "2").text(), "");
}

TEST_F(Profile, HubCountersLeaveOutTheSunBookAndTheUTicket) {
    inventory& inv = w.comp<inventory>("mainob/inventory");
    // Each counter that belongs in a total gets its own power of two, so a wrong sum tells which
    // one is missing. The books give 1 + 2 + 4 = 7, and the eight others 1 + 2 + 4 up to 128 =
    // 255. The 100 and the 1000 would stand out at once if they were counted.
    inv.book1 = 1, inv.book2 = 2, inv.book3 = 4, inv.book4 = 100;
    inv.bdiamonds = 1, inv.ticketa = 2, inv.tickets = 4, inv.ticketss = 8, inv.ticketsss = 16;
    inv.idlez1 = 32, inv.idlez2 = 64, inv.idlez3 = 128, inv.ticketu = 1000;
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.comp<Label>(std::string(kHc) + "/idles/profile/showbooks").text(), "7");
    EXPECT_EQ(w.comp<Label>(std::string(kHc) + "/idles/profile/showchests").text(), "255");
}

}  // namespace
}  // namespace gm
