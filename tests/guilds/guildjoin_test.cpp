/*
 * Drives the guild screen on several simulated phones that share one store, and checks founding,
 * joining, applying to and browsing guilds. Each fixture fills the store or the dialog, calls the
 * guild code on a phone, lets time run with seconds or frames, and then compares stored nodes with
 * the message on that phone. The tests follow one membership through three places: the member
 * record under guilds/guild, the player's guilds/state entry and the count under
 * guilds/recommended. Calls on two phones with no wait between them stand for simultaneous acts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "core/playertext.h"
#include "core/ygettconstant.h"
#include "guildworld.h"

namespace gm {
namespace {

using test::GuildPhone;
using test::GuildWorld;

const std::string C = "mainob/guild/screen/directory/createdialog/";

class GuildCreate : public GuildWorld {
protected:
    // The guild screen's create dialog, as a player without a guild opens and fills it.
    void create(int i, const std::string& name, const std::string& disc = "About us") {
        test::HubWorld& w = *p(i).w;
        if (!w.shown(C)) {   // a refused try leaves the dialog open
            if (w.shown("mainob/guild/screen")) w.tap("mainob/guild/screen/close");
            w.tap("mainob/guild/open");   // opening reads the membership afresh
            const std::string opener = "mainob/guild/screen/directory/create";
            w.advanceUntilFor([&] { return w.reachable(opener); }, 3);
            w.tap(opener);
        }
        p(i).type(C + "createname", name);
        p(i).type(C + "createdisc", disc);
        w.tap(C + "confirm");
    }
};

struct NameCase {
    const char* label;
    std::string name, disc;
    // Other values are the number of a text that ygettconstant supplies, such as 1064 for a name
    // of spaces.
    int text;                    // 0: created; -1: refused with `said`
    const char* said = nullptr;
};

TEST_F(GuildCreate, NamesAndDescriptionsAreCheckedBeforeAnythingIsWritten) {
    const NameCase cases[] = {
        {"three letters", "abc", "About us", 0},      {"three spaces", "   ", "About us", 1064},
        {"a slash", "a/b", "About us", -1, "Guild name cannot contain / . # $ [ ] < >"},
        {"a dot", "a.bc", "About us", -1, "Guild name cannot contain / . # $ [ ] < >"},
        {"a dollar", "abc$", "About us", -1, "Guild name cannot contain / . # $ [ ] < >"},
        {"a tag", "<b>Wolves", "About us", -1, "Guild name cannot contain / . # $ [ ] < >"},
        {"an escape", "Wol\x1bves", "About us", -1, "Control characters are not allowed"},
        {"an escape in the description", "Wolves", "Ab\x07out", -1, "Control characters are not allowed"},
        {"short description", "Wolves", "ab", 1063},
    };
    // Appended to accepted names so that a further accepted case would not collide with an earlier
    // one; the single one here founds abc0.
    int n = 0;
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Founding costs 100 diamonds. Refilling to exactly that makes a wrong charge show as 0,
        // and clearing the state keeps the guild founded in the first case from refusing the later
        // ones.
        p(0).inv().diamonds = 100;
        p(0).w->put("guilds/state/" + p(0).uidk(), "");
        create(0, c.name + (c.text == 0 ? std::to_string(n++) : ""), c.disc);
        seconds(0.5);
        if (c.text) {
            EXPECT_EQ(p(0).guildmessage(), c.said ? std::string(c.said) : p(0).w->comp<ygettconstant>("texts").gettext(c.text));
            EXPECT_EQ(p(0).inv().diamonds, 100);
        } else {
            EXPECT_EQ(p(0).inv().diamonds, 0);
            EXPECT_EQ(node("guilds/recommended/abc0").toInt(), 1);
            EXPECT_EQ(node("guilds/state/" + p(0).uidk()).text(), "abc0");
            EXPECT_EQ(node("guilds/guild/abc0/members/" + p(0).uidk() + "/pos").text(), "Leader");
            EXPECT_EQ(node("guilds/guild/abc0/disc").text(), "About us");
            EXPECT_EQ(p(0).guildmessage(), "Guild created succesfully");
        }
    }
    // Taken into a path, the name a/b would split into two levels, so the nested node is looked
    // for as well.
    EXPECT_FALSE(node("guilds/guild/a/b").exists());
}

TEST_F(GuildCreate, TwoPlayersCreatingOneNameAtOnceLeaveOneLeader) {
    p(0).inv().diamonds = 150;
    p(1).inv().diamonds = 150;
    create(0, "Wolves");
    create(1, "Wolves");
    seconds(1);
    const Snapshot members = node("guilds/guild/Wolves/members");
    EXPECT_EQ(members.childCount(), 1u);
    // Either phone may win, so the one key under members decides who is checked as the loser: no
    // charge, no state, and a message. The winner goes from 150 to 50.
    const bool first = members.hasChild(p(0).uidk());
    GuildPhone& loser = p(first ? 1 : 0);
    EXPECT_EQ(loser.inv().diamonds, 150);
    EXPECT_EQ(loser.guildmessage(), "Guild name already exists");
    EXPECT_EQ(node("guilds/state/" + loser.uidk()).text(), "");
    EXPECT_EQ(p(first ? 0 : 1).inv().diamonds, 50);
}

TEST_F(GuildCreate, TooFewDiamondsAndAnExistingMembershipRefuse) {
    p(0).inv().diamonds = 99;
    create(0, "Wolves");
    seconds(0.5);
    EXPECT_EQ(p(0).guildmessage(), "Not enough diamonds");
    p(0).inv().diamonds = 500;
    put("guilds/state/" + p(0).uidk(), "Bears");
    // The dialog is still open from the first refusal, so create does not reopen the screen. The
    // membership written just above is therefore caught on confirming, and 500 diamonds rule out
    // the price as the reason.
    create(0, "Wolves");
    seconds(0.5);
    EXPECT_EQ(p(0).guildmessage(), "You are already in a guild");
    EXPECT_FALSE(node("guilds/guild/Wolves").exists());
    EXPECT_EQ(p(0).inv().diamonds, 500);
}

class GuildJoin : public GuildWorld {
protected:
    // Set in the constructor, which GoogleTest runs before SetUp, so the number is known when the
    // world is prepared.
    GuildJoin() { players = 3; }
    // Opens the directory on phone i and views the guild in row 0.
    void view(int i) {
        p(i).w->find("mainob/guild/screen")->setActive(true);
        // With timer2 at 0 the directory is read again even within a minute of the last read. The
        // waits let the list, and then the guild's data, arrive before they are used.
        p(i).g().timer2 = 0;
        p(i).g().openo();
        seconds(0.3);
        p(i).g().viewcertainguild(0);
        seconds(0.3);
    }
};

TEST_F(GuildJoin, JoiningTakesTheLastPlaceAndRefusesAFullGuild) {
    guildwith("Wolves", 0, {{"lead", member("Leader", "Lea", "x")}}, 18);   // 19 members
    // Both phones look while one place is free, so the second refusal must come from the count at
    // the time of joining, not from what the view showed.
    view(0);
    view(1);
    p(0).g().joinguild();
    seconds(0.5);
    EXPECT_EQ(p(0).guildmessage(), "Guild joined successfully");
    EXPECT_EQ(node("guilds/guild/Wolves/members").childCount(), 20u);
    EXPECT_EQ(node("guilds/state/" + p(0).uidk()).text(), "Wolves");
    EXPECT_EQ(node("guilds/recommended/Wolves").toInt(), 20);
    p(1).g().joinguild();
    seconds(0.5);
    EXPECT_EQ(p(1).guildmessage(), "Error! guild is full");
    EXPECT_EQ(node("guilds/guild/Wolves/members").childCount(), 20u);
    EXPECT_EQ(node("guilds/state/" + p(1).uidk()).text(), "");
}

TEST_F(GuildJoin, TwoJoinsForTheLastPlaceLeaveTwentyMembers) {
    guildwith("Wolves", 0, {{"lead", member("Leader", "Lea", "x")}}, 18);
    view(0);
    view(1);
    // No time runs between the calls, so both start from 19 stored members. Either may win, which
    // is why the bools below are added up to counts.
    p(0).g().joinguild();
    p(1).g().joinguild();
    seconds(1);
    EXPECT_EQ(node("guilds/guild/Wolves/members").childCount(), 20u);
    const int joined = (p(0).guildmessage() == "Guild joined successfully") + (p(1).guildmessage() == "Guild joined successfully");
    const int full = (p(0).guildmessage() == "Error! guild is full") + (p(1).guildmessage() == "Error! guild is full");
    EXPECT_EQ(joined, 1);
    EXPECT_EQ(full, 1);
    EXPECT_EQ(node("guilds/recommended/Wolves").toInt(), 20);
}

TEST_F(GuildJoin, AJoinTypeChangedSinceTheViewRefuses) {
    guildwith("Wolves", 0, {{"lead", member("Leader", "Lea", "x")}});
    view(0);
    EXPECT_TRUE(p(0).on("mainob/guild/screen/otherview/join"));
    // The view has loaded type 0 with its join button; the stored type now differs from what the
    // phone knows. The join has to notice this and leave both the member and the state unwritten.
    put("guilds/guild/Wolves/type", 2);
    p(0).g().joinguild();
    seconds(0.5);
    EXPECT_EQ(p(0).guildmessage(), "Guild join type changed, please restart the game");
    EXPECT_EQ(node("guilds/state/" + p(0).uidk()).text(), "");
    EXPECT_FALSE(node("guilds/guild/Wolves/members/" + p(0).uidk()).exists());
}

TEST_F(GuildJoin, TheOtherViewShowsTheDirectoryFigureAndWritesTheCount) {
    Json ms;
    for (int i = 0; i < 7; ++i) ms["k" + std::to_string(i)] = member(i ? "member" : "Leader", "N" + std::to_string(i), "x");
    guildwith("Wolves", 1, ms);
    // This figure disagrees with the seven members on purpose: the view shows the directory's 5,
    // and opening it writes the counted 7. Type 1 brings up the closed mark.
    put("guilds/recommended/Wolves", 5);
    view(0);
    EXPECT_EQ(p(0).label("mainob/guild/screen/otherview/count"), "5/20");
    EXPECT_TRUE(p(0).on("mainob/guild/screen/otherview/closed"));
    EXPECT_EQ(node("guilds/recommended/Wolves").toInt(), 7);
}

class GuildRequests : public GuildWorld {
protected:
    GuildRequests() { players = 3; }
    void SetUp() override {
        GuildWorld::SetUp();
        guildwith("Wolves", 2, {{p(0).uidk(), member("Leader", "Ann", p(0).serverkey)}});
    }
};

TEST_F(GuildRequests, AcceptingTakesTheApplicantInAndRefusesOneInAnotherGuild) {
    for (int i : {1, 2}) {
        p(i).g().viewed = "Wolves";
        p(i).g().requesttojoin();
    }
    frames();
    // Phone 2 applied and then entered another guild, so its request on the Leader's list is
    // outdated.
    put("guilds/state/" + p(2).uidk(), "Bears");
    openown(0);
    p(0).g().getrequests();
    seconds(0.3);
    ASSERT_TRUE(p(0).on("mainob/guild/screen/guildpanel/requests/rows/row0"));
    const bool bobfirst = p(0).g().reqrows()[0]->uidk == p(1).uidk();
    const int cid = bobfirst ? 1 : 0, bob = bobfirst ? 0 : 1;
    // The outdated request goes first: it is refused and removed, while the state keeps Bears.
    // Bob's index was taken before that, so the rows must keep their places for the second accept
    // to reach him. The count ends at 2, the Leader and Bob.
    p(0).g().acceptplayer(cid);
    seconds(0.5);
    EXPECT_EQ(p(0).guildmessage(), "Player is already in guild");
    EXPECT_FALSE(node("guilds/requests/Wolves/" + p(2).uidk()).exists());
    EXPECT_EQ(node("guilds/state/" + p(2).uidk()).text(), "Bears");
    p(0).g().acceptplayer(bob);
    seconds(0.5);
    EXPECT_EQ(node("guilds/guild/Wolves/members/" + p(1).uidk() + "/pos").text(), "member");
    EXPECT_EQ(node("guilds/state/" + p(1).uidk()).text(), "Wolves");
    EXPECT_FALSE(node("guilds/requests/Wolves/" + p(1).uidk()).exists());
    EXPECT_EQ(node("guilds/recommended/Wolves").toInt(), 2);
}

TEST_F(GuildRequests, AMemberWhoIsNoLeaderCannotAcceptAndTheClaimIsGivenBack) {
    put("guilds/guild/Wolves/members/" + p(2).uidk(), member("member", "Cid", p(2).serverkey));
    put("guilds/state/" + p(2).uidk(), "Wolves");
    p(1).g().viewed = "Wolves";
    p(1).g().requesttojoin();
    frames();
    p(2).g().guildname = "Wolves";
    p(2).g().getrequests();
    seconds(0.3);
    p(2).g().acceptplayer(0);
    seconds(0.5);
    EXPECT_EQ(p(2).guildmessage(), "Error occured, refreshing..");
    // The applicant's state must end empty, since a leftover guild name would make him count as
    // already in a guild.
    EXPECT_EQ(node("guilds/state/" + p(1).uidk()).text(), "");
    EXPECT_FALSE(node("guilds/guild/Wolves/members/" + p(1).uidk()).exists());
}

TEST_F(GuildRequests, SwitchingToOpenDeletesEveryRequest) {
    p(1).g().viewed = "Wolves";
    p(1).g().requesttojoin();
    frames();
    openown(0);
    // Saving with type 2 keeps the waiting request. Two calls of typedown2 then step from 2 to 0,
    // and that save deletes it; the description has to survive both.
    p(0).g().type2 = 2;
    p(0).g().changeinfo();
    seconds(0.3);
    EXPECT_TRUE(node("guilds/requests/Wolves").exists());
    p(0).g().typedown2();
    p(0).g().typedown2();
    p(0).g().changeinfo();
    seconds(0.3);
    EXPECT_FALSE(node("guilds/requests/Wolves").exists());
    EXPECT_EQ(node("guilds/guild/Wolves/type").toInt(), 0);
    EXPECT_EQ(node("guilds/guild/Wolves/disc").text(), "About Wolves");
}

class GuildDirectory : public GuildWorld {
protected:
    GuildDirectory() { players = 1; }
    int shownrows() {
        int n = 0;
        for (auto& r : p(0).g().dirrows()) n += r->object().activeSelf();
        return n;
    }
    void open() {
        p(0).w->find("mainob/guild/screen")->setActive(true);
        p(0).g().timer2 = 0;
        p(0).g().openo();
        seconds(0.3);
    }
    void guilds(int n) {
        // Two digits keep key order equal to number order, G09 before G10. Figures run from 1 to
        // 20 and start over: G19 gets 20, G20 gets 1.
        for (int i = 0; i < n; ++i) put("guilds/recommended/G" + std::string(i < 10 ? "0" : "") + std::to_string(i), i % 20 + 1);
    }
};

TEST_F(GuildDirectory, TwentyGuildsShowInKeyOrderAndTwentyOneDrawTwentyDistinct) {
    guilds(20);
    open();
    ASSERT_EQ(shownrows(), 20);
    EXPECT_EQ(p(0).g().dirrows()[0]->showname->text(), "G00");
    EXPECT_EQ(p(0).g().dirrows()[0]->showmemcount->text(), "1/20");
    EXPECT_EQ(p(0).g().dirrows()[19]->showname->text(), "G19");
    // G20 joins the twenty entries, one more than the rows hold. Which twenty are drawn is left
    // open; the set shows that no name appears twice.
    guilds(21);
    open();
    ASSERT_EQ(shownrows(), 20);
    std::set<std::string> names;
    for (auto& r : p(0).g().dirrows()) names.insert(r->showname->text());
    EXPECT_EQ(names.size(), 20u);
}

TEST_F(GuildDirectory, TheDirectoryIsReadOnceAMinute) {
    guilds(3);
    auto reads = [&] { return std::count(p(0).w->reads.begin(), p(0).w->reads.end(), "guilds/recommended"); };
    open();
    p(0).g().openo();
    seconds(0.3);
    EXPECT_EQ(reads(), 1);
    // The opening just before was served without a read. Past the minute, and without resetting
    // timer2, the next one reads again.
    seconds(61);
    p(0).g().openo();
    seconds(0.3);
    EXPECT_EQ(reads(), 2);
}

TEST_F(GuildDirectory, SearchMatchesTheStartOfTheName) {
    open();
    p(0).g().search();
    EXPECT_TRUE(p(0).on("mainob/guild/screen/directory/notfound"));
    guilds(25);
    open();
    p(0).type("mainob/guild/screen/directory/searchname", "");
    p(0).g().search();
    EXPECT_EQ(shownrows(), 20);
    EXPECT_EQ(p(0).g().dirrows()[19]->showname->text(), "G19");
    // Of G00 to G24, just G20 to G24 begin with G2; G02 and G12 have the 2 elsewhere. Lower-case g
    // matches none, so case counts, and the notice stays off here.
    p(0).type("mainob/guild/screen/directory/searchname", "G2");
    p(0).g().search();
    EXPECT_EQ(shownrows(), 5);
    p(0).type("mainob/guild/screen/directory/searchname", "g");
    p(0).g().search();
    EXPECT_EQ(shownrows(), 0);
    EXPECT_FALSE(p(0).on("mainob/guild/screen/directory/notfound"));
}

}  // namespace
}  // namespace gm
