/*
 * Checks the ten recharge tiers, which open one after another as the stored total grows. The count
 * madnessrech is both the number of tiers claimed and the zero-based index of the next one, so
 * claimed marks run from tier 0 up to it. Totals and counts are stored before the load, the page
 * is opened, and claims are made by tapping or by calling the claim methods directly.
 */
#include "events/rechmad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records.h"
#include "eventsworld.h"

namespace gm {
namespace {

const std::string T = "mainob/rechmad/screen/";

std::string tier(int i, const std::string& part) { return T + "tiers/tier" + std::to_string(i) + "/" + part; }

class Recharge : public test::EventsWorld {
protected:
    rechmad& rm() { return w.comp<rechmad>("mainob/rechmad"); }
    void openpage() { tap("mainob/rechmad/enter"); }
    // Tiers showing their claim button and their claimed mark.
    std::vector<int> buttons() {
        std::vector<int> out;
        for (int i = 0; i < 10; ++i)
            if (on(tier(i, "cl"))) out.push_back(i);
        return out;
    }
    std::vector<int> marks() {
        std::vector<int> out;
        for (int i = 0; i < 10; ++i)
            if (on(tier(i, "cld"))) out.push_back(i);
        return out;
    }
};

// A total of 4 opens nothing and 5 opens tier 0. With 20, two tiers can be paid, yet the first
// opening shows tier 0's button alone; tier 1's appears once tier 0 is claimed.
TEST_F(Recharge, TheTotalOpensTheTiersInOrder) {
    struct Case {
        int total;
        std::vector<int> before;   // claim buttons at the first opening
        int claims;                // claims that pay, tapping the shown button each time
    };
    for (Case c : {Case{4, {}, 0}, Case{5, {0}, 1}, Case{20, {0}, 2}, Case{1500, {0}, 10}}) {
        SCOPED_TRACE(c.total);
        test::HubWorld hub;
        hub.pasttutorial();
        hub.atlevel(30);   // the recharge event opens from level 30
        hub.put(hub.user("rechargevalue"), c.total);
        ASSERT_TRUE(hub.load());
        hub.engine.advanceFrames(1);
        hub.tap("mainob/rechmad/enter");
        std::vector<int> shown;
        for (int i = 0; i < 10; ++i)
            if (hub.find(tier(i, "cl"))->activeSelf()) shown.push_back(i);
        EXPECT_EQ(shown, c.before);
        rechmad& r = hub.comp<rechmad>("mainob/rechmad");
        for (int k = 0; k < 10; ++k) {
            // Stops at the first tier whose button can't be tapped, so the claim count equals the
            // tiers that the total covers.
            if (!hub.reachable(tier(k, "cl"))) break;
            hub.tap(tier(k, "cl"));
        }
        EXPECT_EQ(r.madnessrech, c.claims);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(hub.find(tier(i, "cld"))->activeSelf(), i < c.claims) << i;
    }
}

// With six tiers claimed, index 6 is next and a total of 400 covers it. The VIP points go from 10
// to 1010, which lifts the label to VIP 4.
TEST_F(Recharge, TierSixRaisesTheVipPointsAndSavesThemLast) {
    w.atlevel(30);   // the recharge event opens from level 30
    start({{"rechargevalue", 400}, {"madnessrech", 6}, {"vip", 10}});
    openpage();
    const size_t at = w.sets.size();
    tap(tier(6, "cl"));
    EXPECT_EQ(purch().vip, 1010);
    EXPECT_EQ(heroc().showvip->text(), "VIP 4");
    EXPECT_EQ(inv().idlez3, 3);
    EXPECT_EQ(inv().diamonds, 100000);
    EXPECT_EQ(inv().upform, 100);
    EXPECT_EQ(inv().book4, 50);
    // The order matters: the claim count is saved before the rewards and the VIP points come last.
    EXPECT_EQ(writes(at), (std::vector<std::string>{"madnessrech", "idlez3", "diamonds", "upform", "book4", "vip"}));
    EXPECT_EQ(stored("vip"), "1010");
    EXPECT_EQ(stored("madnessrech"), "7");
    EXPECT_EQ(marks(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(buttons(), std::vector<int>{});   // tier 7 needs 700
}

// The claim methods count from 1, so claim1 pays tier 0 and claim10 pays tier 9. They are called
// directly because the page offers no button for these cases, and they must check the opened page
// and the current tier themselves.
TEST_F(Recharge, ClaimsOutsideTheCurrentTierChangeNothing) {
    w.atlevel(30);   // the recharge event opens from level 30
    start({{"rechargevalue", 1500}, {"madnessrech", 0}});
    rm().claim1();   // before the page has been opened
    EXPECT_EQ(rm().madnessrech, 0);
    openpage();
    rm().claim10();  // a later tier's pack
    EXPECT_EQ(rm().madnessrech, 0);
    EXPECT_EQ(inv().ticketu, 0);
    rm().claim1();
    EXPECT_EQ(rm().madnessrech, 1);
    // Ten is one past the last tier index, so claim10 must refuse here instead of paying again or
    // counting to 11.
    rm().madnessrech = 10;
    rm().claim10();  // every tier claimed
    EXPECT_EQ(rm().madnessrech, 10);
    EXPECT_EQ(inv().ticketu, 0);
}

// The total's label is filled at the first opening and keeps 3, while the buttons are worked out
// at each opening: 12 passes the 5 that tier 0 needs.
TEST_F(Recharge, TheTotalLabelKeepsTheFirstOpeningWhileTheButtonsFollowTheTotal) {
    w.atlevel(30);   // the recharge event opens from level 30
    start({{"rechargevalue", 3}});
    openpage();
    EXPECT_EQ(label(T + "title"), "Recharge Madness Event");
    EXPECT_EQ(label(T + "showrecharge"), "Recharge: 3");
    EXPECT_EQ(label(T + "help"), "Recharge during the event to get Awesome rewards");
    EXPECT_EQ(label(tier(0, "cl/text")), "Claim");
    EXPECT_EQ(label(tier(0, "cld/text")), "Claimed");
    EXPECT_EQ(buttons(), std::vector<int>{});
    purch().rechargevalue = 12;   // a delivery
    openpage();
    EXPECT_EQ(label(T + "showrecharge"), "Recharge: 3");
    EXPECT_EQ(buttons(), std::vector<int>{0});
}

// gettext() looks at into[7] on each call, so a change works without reopening the page. The value
// 3 gives Turkish, while 1 and 0 give an empty string.
TEST_F(Recharge, TurkishTextsAndAnyOtherLanguageLeavesThemEmpty) {
    w.atlevel(30);   // the recharge event opens from level 30
    start({{"rechargevalue", 25}});
    data1& local = w.comp<data1>("local");
    local.into[7] = 3;
    EXPECT_EQ(rm().gettext(1) + "25", "Şarj:25");
    EXPECT_EQ(rm().gettext(4), "Talep Edildi");
    local.into[7] = 1;
    EXPECT_EQ(rm().gettext(0), "");
    local.into[7] = 0;
    EXPECT_EQ(rm().gettext(5), "");
}

}  // namespace
}  // namespace gm
