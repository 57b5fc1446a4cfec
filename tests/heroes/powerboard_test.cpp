/*
 * Places and removes heroes through the lineup screen and checks what follows from a power change:
 * the total on the hub, the change pop-up with its icon and colour, and the writes to the power
 * board and the public profile. SetUp gives the templates known powers before a test stores heroes
 * and loads the hub. A test notes the length of w.sets first, so that powerwrites returns just the
 * writes made after that point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battlesys.h"
#include "heroes/power.h"
#include "lineuphub.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using Strings = std::vector<std::string>;

// Heroes stored at level 0 without items count their template's health x 0.1 alone.
class PowerBoard : public test::LineupHub {
protected:
    void SetUp() override {
        template_(0, 1000);   // 100
        template_(1, 300);    // 30
        template_(2, 5);      // 0.5
        template_(3, 1305);   // 130.5
    }
    void template_(int kind, float health) {
        hero& t = *w.comp<battlesys>("battle").herotemplates[static_cast<size_t>(kind)];
        t.maxhealth = health;
        t.dmg = t.defence = t.speed = 0;
    }
    std::string change() const { return w.comp<Label>("mainob/power/ani/powertxt").text(); }
    std::string shownpower() const { return w.comp<Label>("mainob/power/showpower").text(); }
    std::string icon() const { return w.comp<Image>("mainob/power/ani/showf").sprite; }
    Color colour() const { return w.comp<Label>("mainob/power/ani/powertxt").color; }
    // The object must be active and its animation running; either alone does not count as a
    // pop-up.
    bool popup() const { return w.find("mainob/power/ani")->activeSelf() && w.comp<Animation>("mainob/power/ani").isPlaying(); }
    // The power's own writes: board entry and public profile.
    Strings powerwrites(size_t from) const {
        // Keeps the order of the writes, which the expected lists compare, and drops other keys.
        Strings out;
        for (const std::string& s : writes(from))
            if (s.rfind("power/", 0) == 0 || s == "forshow/power") out.push_back(s);
        return out;
    }
};

TEST_F(PowerBoard, ChangesWithinOnePopupAddUp) {
    store(0, 0, 0);
    store(1, 1, 0);
    storelineup("lineupindex", {{1, 1}});
    const size_t atload = w.sets.size();
    loadhub();
    EXPECT_EQ(shownpower(), "Power: 30");
    EXPECT_EQ(powerwrites(atload), Strings{});   // the first computation only shows it
    EXPECT_FALSE(popup());

    openscreen();
    pick(0);
    place(0);
    EXPECT_TRUE(popup());
    EXPECT_EQ(change(), "Power +100");
    EXPECT_EQ(icon(), "power_up");
    EXPECT_EQ(colour(), Color::rgba8(74, 222, 92));
    w.engine.advanceSeconds(1);
    // Takes 30 away while the pop-up still plays: +100 and -30 show as +70, and the total is 130 -
    // 30 = 100.
    remove(1);
    EXPECT_EQ(change(), "Power +70");
    EXPECT_EQ(shownpower(), "Power: 100");

    // Once the pop-up has played, the next change starts from 0.
    w.engine.advanceSeconds(2.5);
    EXPECT_FALSE(w.find("mainob/power/ani")->activeSelf());
    // Removes the last hero, so 100 falls to 0. Had the earlier +70 been kept, the text would read
    // -30.
    remove(0);
    EXPECT_EQ(change(), "Power -100");
    EXPECT_EQ(icon(), "power_down");
    EXPECT_EQ(colour(), Color::rgba8(235, 64, 52));
    EXPECT_EQ(shownpower(), "Power: 0");
}

TEST_F(PowerBoard, UnchangedPowerWritesNothing) {
    store(0, 0, 0);
    storelineup("lineupindex", {{4, 0}});
    loadhub();
    const size_t from = w.sets.size();
    // Computes the same 100 again; the second that follows leaves time for a late write to show
    // up.
    pw().calcpower();
    w.engine.advanceSeconds(1);
    EXPECT_EQ(writes(from), Strings{});
    EXPECT_FALSE(popup());
    EXPECT_EQ(pw().powerval, 100);
}

// One tutorial state with the writes expected from a single placement, in order.
struct Stage {
    int tutorailstate;
    Strings written;
};

class PowerPublish : public PowerBoard, public ::testing::WithParamInterface<Stage> {};

// 130.5 goes out as 130 (halves to even) and shows as 131 (halves away from zero).
TEST_P(PowerPublish, BoardAfterTheTutorialProfileAlways) {
    store(0, 3, 0);
    w.put(w.player("forshow/name"), "Ann");
    w.put(w.player("forshow/pic"), 4);
    loadhub({{"tutorailstate", GetParam().tutorailstate}, {"sync", 1}});
    openscreen();
    // Taken after the screen opens, so the list holds what pick and place cause.
    const size_t from = w.sets.size();
    pick(0);
    place(2);
    EXPECT_EQ(powerwrites(from), GetParam().written);
    EXPECT_EQ(change(), "Power +131");
    EXPECT_EQ(shownpower(), "Power: 131");
    EXPECT_EQ(stored(w.player("forshow/power")), "130");
    const bool board = GetParam().tutorailstate >= 3;
    EXPECT_EQ(w.get("serverXs/server3/power/uid1").exists(), board);
    if (board) {
        EXPECT_EQ(w.get("serverXs/server3/power/uid1/value").text(), "130");
        EXPECT_EQ(w.get("serverXs/server3/power/uid1/name").text(), "Ann");
        EXPECT_EQ(w.get("serverXs/server3/power/uid1/prof").text(), "4");
    }
}

INSTANTIATE_TEST_SUITE_P(PowerBoard, PowerPublish,
                         ::testing::Values(Stage{3, {"power/value", "power/name", "power/prof", "forshow/power"}},
                                           Stage{2, {"forshow/power"}}));

TEST_F(PowerBoard, ChangeBelowOneShowsPlusZero) {
    store(0, 2, 0);
    loadhub({{"sync", 1}});
    openscreen();
    pick(0);
    place(0);
    // A power of 0.5 comes out in two ways: the change and the stored value are 0, while the total
    // rounds away from zero to 1.
    EXPECT_EQ(change(), "Power +0");
    EXPECT_EQ(icon(), "power_up");
    EXPECT_EQ(shownpower(), "Power: 1");
    EXPECT_EQ(stored(w.player("forshow/power")), "0");
}

}  // namespace
}  // namespace gm
