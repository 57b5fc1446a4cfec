/*
 * Exercises the life of a guild after its founding: replacing an absent Leader, the role menu,
 * leaving and disbanding. A phone first loads the guild through openown or viewownguild, which
 * fills the rows that openmenu refers to by index; the act then works on the row chosen there.
 * Some tests change the store after that load, so the phone holds outdated data and the act itself
 * has to go by the stored roles. Results are read back from the store and from the menu's error
 * label.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/records.h"
#include "guildworld.h"

namespace gm {
namespace {

using test::GuildWorld;

const std::string V = "mainob/guild/screen/guildpanel/";

class GuildSuccession : public GuildWorld {
protected:
    GuildSuccession() { players = 3; }
    void leader(const UtcTime& seen) {
        // Writing the guild anew puts lead back as Leader for each case. Ann is a plain member
        // beside the Vice Bob, which shows that the first viewer takes over even when a Vice
        // exists.
        guildwith("Wolves", 0,
                  {{"lead", member("Leader", "Lea", "x", seen)},
                   {p(0).uidk(), member("member", "Ann", p(0).serverkey)},
                   {p(1).uidk(), member("Vice", "Bob", p(1).serverkey)}});
    }
};

TEST_F(GuildSuccession, ALeaderAwayMoreThanAWeekIsReplacedByTheFirstViewerInEitherLanguage) {
    struct Case {
        const char* label;
        UtcTime seen;
        int lang;
        bool replaced;
    };
    // The phones' clock stands at 6 March 2026: 28 February is 6 days back and within the week, 20
    // February is 14 days back. A missing time counts as away too.
    const Case cases[] = {
        {"six days, English", {2026, 2, 28, 10, 0, 0}, 0, false},
        {"two weeks, English", {2026, 2, 20, 10, 0, 0}, 0, true},
        {"two weeks, Turkish", {2026, 2, 20, 10, 0, 0}, 3, true},
        {"no time stored", {0, 0, 0, 0, 0, 0}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        leader(c.seen);
        // Year 0 marks the case without a stored time; writing null removes the node that leader
        // has just put there.
        if (c.seen.year == 0) put("guilds/guild/Wolves/members/lead/time", nullptr);
        p(0).w->comp<data1>("local").into[7] = c.lang;
        openown(0);
        seconds(0.3);
        EXPECT_EQ(node("guilds/guild/Wolves/members/lead/pos").text(), c.replaced ? "member" : "Leader");
        EXPECT_EQ(node("guilds/guild/Wolves/members/" + p(0).uidk() + "/pos").text(), c.replaced ? "Leader" : "member");
        EXPECT_EQ(p(0).on(V + "ownview/ldrchange"), c.replaced);
        // Hidden by hand, since a notice left from this case would be taken for one in the next.
        p(0).w->find(V + "ownview/ldrchange")->setActive(false);
    }
}

TEST_F(GuildSuccession, TwoMembersLookingAtOnceMakeOneLeader) {
    leader({2026, 2, 20, 10, 0, 0});
    // Both phones start their view before time runs, so each may find the Leader absent, yet one
    // takeover must win.
    for (int i : {0, 1}) {
        p(i).w->find("mainob/guild/screen")->setActive(true);
        p(i).g().guildname = "Wolves";
        p(i).g().timer = 0;
        p(i).g().viewownguild();
    }
    seconds(0.5);
    int leaders = 0;
    for (const Snapshot& m : node("guilds/guild/Wolves/members").children()) leaders += m.child("pos").text() == "Leader";
    EXPECT_EQ(leaders, 1);
    // Two bools differ when exactly one is true, so the notice appears on one phone and not on
    // both.
    EXPECT_NE(p(0).on(V + "ownview/ldrchange"), p(1).on(V + "ownview/ldrchange"));
}

TEST_F(GuildSuccession, TheOwnViewAfterADisbandClearsTheStateAndSaysSo) {
    put("guilds/state/" + p(0).uidk(), "Gone");
    p(0).w->find("mainob/guild/screen")->setActive(true);
    p(0).g().guildname = "Gone";
    p(0).g().timer = 0;
    p(0).g().viewownguild();
    seconds(0.5);
    EXPECT_EQ(node("guilds/state/" + p(0).uidk()).text(), "");
    EXPECT_EQ(p(0).guildmessage(), "You are no longer in a guild");
    EXPECT_TRUE(p(0).on("mainob/guild/screen/directory"));
    // V ends in a slash for building child paths; without it the path names the panel itself,
    // which has to give way to the directory.
    EXPECT_FALSE(p(0).on(V.substr(0, V.size() - 1)));
}

class GuildManage : public GuildWorld {
protected:
    GuildManage() { players = 3; }
    void SetUp() override {
        GuildWorld::SetUp();
        guildwith("Wolves", 0,
                  {{p(0).uidk(), member("Leader", "Ann", p(0).serverkey)},
                   {p(1).uidk(), member("Vice", "Bob", p(1).serverkey)},
                   {p(2).uidk(), member("member", "Cid", p(2).serverkey)},
                   {"zed", member("member", "Zed", "x")}});
    }
    int row(int phone, const std::string& key) {
        // openmenu takes an index into the rows this phone has loaded, so openown has to come
        // first. A key that is not listed gives -1.
        auto& rows = p(phone).g().ownrows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->uidk == key) return static_cast<int>(i);
        return -1;
    }
    std::string pos(const std::string& key) { return node("guilds/guild/Wolves/members/" + key + "/pos").text(); }
    std::string menuerror(int i) { return p(i).message(V + "menuerror"); }
};

TEST_F(GuildManage, TheMenuOffersWhatTheRolesAllow) {
    openown(0);
    openown(1);
    // Joins the names of the visible buttons in this fixed order, each followed by a space, so one
    // comparison covers the buttons shown and those held back.
    auto buttons = [&](int i, const std::string& key) {
        p(i).mg().openmenu(row(i, key));
        std::string b;
        for (const char* n : {"promote", "demote", "kick", "lead"}) b += p(i).on(V + "menu/" + n) ? std::string(n) + " " : "";
        return b;
    };
    // The Leader cannot kick a Vice directly but may demote him or pass him the lead. A Vice may
    // kick a plain member, and neither gets a button on his own row.
    EXPECT_EQ(buttons(0, p(1).uidk()), "demote lead ");
    EXPECT_EQ(buttons(0, p(2).uidk()), "promote kick ");
    EXPECT_EQ(buttons(0, p(0).uidk()), "");
    EXPECT_EQ(buttons(1, p(2).uidk()), "kick ");
    EXPECT_EQ(buttons(1, p(0).uidk()), "");
    EXPECT_EQ(buttons(1, p(1).uidk()), "");
}

TEST_F(GuildManage, APromotionBesideTwoVicesIsRefusedAndTwoAtOnceMakeOneVice) {
    put("guilds/guild/Wolves/members/zed/pos", "Vice");
    openown(0);
    p(0).mg().openmenu(row(0, p(2).uidk()));
    p(0).mg().promote();
    seconds(0.3);
    EXPECT_EQ(menuerror(0), "You can have only two Vice leaders");
    EXPECT_EQ(pos(p(2).uidk()), "member");

    // One Vice: two promotions at once from two screens of the Leader's.
    put("guilds/guild/Wolves/members/zed/pos", "member");
    openown(0);
    p(0).mg().openmenu(row(0, p(2).uidk()));
    // Both promotions go out with no time between, while Bob is the one stored Vice. Each alone
    // would be allowed, so the limit of two has to hold when the store is written.
    p(0).mg().promote();
    p(0).mg().openmenu(row(0, "zed"));
    p(0).mg().promote();
    seconds(0.5);
    EXPECT_EQ((pos(p(2).uidk()) == "Vice") + (pos("zed") == "Vice"), 1);
    EXPECT_EQ(menuerror(0), "You can have only two Vice leaders");
}

TEST_F(GuildManage, AStaleViceKickIsRefusedAndTheTabReloads) {
    openown(1);
    // The role changes after the phone loaded its rows with Bob as Vice. The kick has to go by the
    // stored role and leave the other member in place.
    put("guilds/guild/Wolves/members/" + p(1).uidk() + "/pos", "member");
    p(1).mg().openmenu(row(1, p(2).uidk()));
    p(1).mg().kick();
    seconds(0.5);
    EXPECT_EQ(menuerror(1), "Error occured, refreshing..");
    EXPECT_TRUE(node("guilds/guild/Wolves/members/" + p(2).uidk()).exists());
    // One read of the state belongs to openown; a second shows that the refusal made the tab load
    // again.
    EXPECT_GE(std::count(p(1).w->reads.begin(), p(1).w->reads.end(), "guilds/state/" + p(1).uidk()), 2);
}

TEST_F(GuildManage, AKickRemovesTheMemberAndClearsTheStateAndCount) {
    openown(1);
    p(1).mg().openmenu(row(1, p(2).uidk()));
    p(1).mg().kick();
    seconds(0.5);
    EXPECT_FALSE(node("guilds/guild/Wolves/members/" + p(2).uidk()).exists());
    EXPECT_EQ(node("guilds/state/" + p(2).uidk()).text(), "");
    EXPECT_EQ(node("guilds/recommended/Wolves").toInt(), 3);
    openown(1);
    p(1).mg().openmenu(row(1, p(0).uidk()));
    p(1).mg().kick();   // no button is shown; the act itself refuses too
    seconds(0.5);
    EXPECT_EQ(menuerror(1), "You can't kick the leader");
    EXPECT_EQ(pos(p(0).uidk()), "Leader");
}

TEST_F(GuildManage, PassingTheLeadSwapsLeaderAndViceOnce) {
    openown(0);
    p(0).mg().openmenu(row(0, p(1).uidk()));
    p(0).mg().promoteldrf();
    seconds(0.3);
    EXPECT_EQ(pos(p(1).uidk()), "Leader");
    EXPECT_EQ(pos(p(0).uidk()), "Vice");
    // The menu still stands on Bob's row. Without a check of the caller's role this call could
    // disturb the swap just made.
    p(0).mg().promoteldrf();   // no longer Leader: nothing at all
    seconds(0.3);
    EXPECT_EQ(pos(p(1).uidk()), "Leader");
    EXPECT_EQ(menuerror(0), "");
}

TEST_F(GuildManage, AMemberLeavingSevenWritesSixAndALeaderWithMembersCannotLeave) {
    // Three more beside the fixture's four make seven, matching the count written next, so the
    // leave has to write 6.
    for (int i = 0; i < 3; ++i) put("guilds/guild/Wolves/members/f" + std::to_string(i), member("member", "F", "x"));
    put("guilds/recommended/Wolves", 7);
    openown(0);
    p(0).mg().leavefirst();
    EXPECT_EQ(menuerror(0), "Can't leave the guild, Promote someone else to leader first");
    openown(2);
    // leavefirst decides whether leaving is allowed, and leaveldr2 carries it out. A plain member
    // passes the check that stopped the Leader above.
    p(2).mg().leavefirst();
    p(2).mg().leaveldr2();
    seconds(0.5);
    EXPECT_EQ(node("guilds/recommended/Wolves").toInt(), 6);
    EXPECT_FALSE(node("guilds/guild/Wolves/members/" + p(2).uidk()).exists());
    EXPECT_EQ(node("guilds/state/" + p(2).uidk()).text(), "");
    EXPECT_TRUE(p(2).on("mainob/guild/screen/directory"));
}

class GuildDisband : public GuildWorld {
protected:
    GuildDisband() { players = 1; }
};

TEST_F(GuildDisband, ALoneLeaderLeavingRemovesTheGuildForGoodButKeepsRequests) {
    guildwith("Wolves", 2, {{p(0).uidk(), member("Leader", "Ann", p(0).serverkey)}});
    const std::string season = std::to_string(p(0).tm().currentseason);
    openown(0);   // stores the boss period
    const std::string period = p(0).handler().weeklyseaosn;
    // The paths below are built from this period, so an unexpected value stops the test here.
    ASSERT_EQ(period, "260306");
    const std::vector<std::string> nodes = {"guildchat/Wolves/1",
                                            "guildboss/" + period + "/attacked/Wolves/x",
                                            "guildboss/" + period + "/attacktimes/Wolves",
                                            "guildboss/" + period + "/ranking/Wolves",
                                            "guildwar/counter/" + season + "/Wolves/x",
                                            "guildwar/ranking/" + season + "/Wolves",
                                            "guildwar/data/Wolves/260305/result",
                                            "guildwar/defenselist/Wolves/x"};
    for (const std::string& n : nodes) put(n, 1);
    // Requests and the boss ranking of another period are the counterpart to the list above: both
    // must outlive the guild.
    put("guilds/requests/Wolves/someone", Json{{"name", "S"}});
    put("guildboss/250101/ranking/Wolves", 9);
    p(0).mg().leavefirst();
    ASSERT_TRUE(p(0).on(V + "leavedialog"));
    p(0).mg().leaveldr2();
    seconds(0.5);
    for (const std::string& n : nodes) EXPECT_FALSE(node(n).exists()) << n;
    EXPECT_FALSE(node("guilds/guild/Wolves").exists());
    EXPECT_FALSE(node("guilds/recommended/Wolves").exists());
    EXPECT_EQ(node("guilds/state/" + p(0).uidk()).text(), "");
    EXPECT_TRUE(node("guilds/requests/Wolves/someone").exists());
    EXPECT_TRUE(node("guildboss/250101/ranking/Wolves").exists());
    // The phone runs on for more than five minutes, so a later write that brought the guild back
    // would be noticed.
    seconds(310);
    EXPECT_FALSE(node("guilds/guild/Wolves").exists());
}

}  // namespace
}  // namespace gm
