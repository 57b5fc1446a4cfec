// Before the campaign's first stage is won no other battle starts, and each entry says why;
// the X-battle says why when the lineup holds no hero it fields.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/testworld.h"
#include "consolehub.h"
#include "coop/worldboss.h"
#include "core/time.h"
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"

namespace gm {
namespace {

constexpr const char* kFirst = "Win the first stage of the campaign first";

// A guild of the player's own, made on its screen, its menu shown.
const std::string kOwnGuild =
    "tap \"GUILDS\"\ntap \"CREATE GUILD\"\ntype \"Guild name\" \"Wolves\"\ntype \"Description\" \"Ours\"\n"
    "tap \"Create x100\"\nwait 2\n";

// Another player holds the arena's first place, his team stored.
void rivalOnTop(TestWorld& w) {
    const std::string server = w.get<inventory>("mainob/inventory")->servername;
    // A player on "server100" has the arena place written under that server; for any other, such
    // as "server7", it goes to serverXs/server1/sarena/1.
    const std::string group = server == "server100" ? server : "server1";
    w.db().child("serverXs/" + group + "/sarena/1").set(Json{{"uid", "rival01"}, {"server", "server4"}, {"name", "Rival"}, {"prof", 0}});
    w.db().child("serverXs/server4/playerdata/rival01/forshow").set(Json{{"name", "Rival"}, {"level", 50}, {"lineupdefense0", 0}});
    // The arena place names server4 as the rival's server, so his shown data, lineup and hero are
    // stored there under the same uid.
    w.db().child("serverXs/server4/playerdata/rival01/hero/0").set(Json{{"heroesindex", 1}, {"heroeslvl", 3}});
    // A second set of records goes under the player's own server: the power entry and the shown
    // data, for the case that reaches the rival through "Power" instead of "Arena".
    w.db().child("serverXs/" + server + "/playerdata/rival01/forshow").set(Json{{"name", "Rival"}, {"level", 50}, {"power", 900}});
    w.db().child("serverXs/" + server + "/power/rival01").set(Json{{"value", 900}, {"name", "Rival"}, {"prof", 0}});
    w.advanceFrames(2);
}

// Another guild stands in this season's war board with one stored defender.
void warOpponent(TestWorld& w) {
    // The season is read from the running world because the ranking path contains it; a fixed
    // number would put the guild on another season's board once the start date changes.
    const std::string season = std::to_string(w.get<gm::time>("mainob/time")->currentseason);
    const Json bear{{"pos", "Leader"}, {"power", 500}, {"name", "Bear"}, {"server", "server9"}, {"prof", 1}, {"uid", "bear0"}};
    w.db().child("guilds/guild/Bears").set(Json{{"type", 0}, {"disc", "About Bears"}, {"members", {{"bear0server9", bear}}}});
    // The defender's key is his uid followed by his server, "bear0" and "server9", the same key as
    // in the guild's member list. The two have to be changed together.
    w.db().child("guildwar/defenselist/Bears/bear0server9").set(1);
    w.db().child("guildwar/ranking/" + season + "/Bears").set(0);
    w.db().child("serverXs/server9/playerdata/bear0/forshow").set(Json{{"name", "Bear"}, {"level", 50}, {"lineupdefense0", 0}});
    w.db().child("serverXs/server9/playerdata/bear0/hero/0").set(Json{{"heroesindex", 1}, {"heroeslvl", 3}});
    w.advanceFrames(2);
}

TEST(FirstStage, EveryOtherBattleSaysWhyItWaits) {
    // The last three fields have defaults, so most cases stop at the message or the level. A case
    // that sets a start time must spell out the level and an empty prepare before it, as the guild
    // boss does: 1 January 2026 is a Thursday, and it needs the Friday after.
    const struct Case {
        const char* name;
        int stage;
        std::string play;   // ends on the tap that would start the battle
        const char* says;
        float level = 40;   // every one of these screens is open
        std::function<void(TestWorld&)> prepare = {};
        UtcTime start = {2026, 1, 1, 12, 0, 0};
    } cases[] = {
        {"world boss", 1, "tap \"World Boss\"\ntap \"Attack\"\n", kFirst},
        {"siege with its two attack chances", 1, "tap \"Siege\"\ntap \"Attack\"\n", kFirst},
        {"co-op raid", 1,
         "tap \"Raid\"\ntap \"Create\"\ntap \"Choose hero\"\ntap \"King Arthur Lv. 1\"\nwait 1\ntap \"Ready\"\n"
         "tap \"Start\"\n",
         kFirst},
        {"X-battle", 1, "tap \"EXPLORE\"\ntap \"X-Battle\"\ntap \"BATTLE\"\n", kFirst},
        {"X-battle without a hero of grade SSS", 2, "tap \"EXPLORE\"\ntap \"X-Battle\"\ntap \"BATTLE\"\n",
         "Only heroes of grade SSS and above fight in the X-battle"},
        // Fridays and Saturdays the boss is open.
        {"guild boss", 1, kOwnGuild + "tap \"Guild Boss\"\nwait 1\ntap \"BATTLE\"\n", kFirst, 40, {}, {2026, 1, 2, 12, 0, 0}},
        {"guild war", 1, kOwnGuild + "tap \"Guild War\"\nwait 3\ntap \"Bear\"\nwait 1\ntap \"BATTLE\"\n", kFirst, 40,
         warOpponent},
        {"arena", 1, "tap \"Arena\"\nwait 1\ntap \"Rank 1 Rival\"\n", kFirst, 40, rivalOnTop},
        {"profile view's fight", 1, "tap \"Power\"\nwait 1\ntap \"Rival\"\nwait 1\ntap \"Fight\"\n", kFirst, 40, rivalOnTop},
        {"tower", 1, "tap \"EXPLORE\"\ntap \"Tower\"\ntap \"BATTLE\"\n", kFirst},
        {"trial", 1, "tap \"EXPLORE\"\ntap \"Trial\"\ntap \"TRIAL 1 BATTLE\"\n", kFirst},
        {"one hero army", 1, "tap \"EXPLORE\"\ntap \"One Hero Army\"\ntap \"BATTLE\"\n", kFirst, 60},
        {"ascension tower", 1, "tap \"EXPLORE\"\ntap \"Ascension Tower\"\ntap \"BATTLE\"\n", kFirst, 50},
        {"duels", 1, "tap \"EXPLORE\"\ntap \"Duels\"\ntap \"BATTLE\"\n", kFirst, 70},
        {"training", 1, "tap \"New user\"\ntap \"Training\"\ntap \"BATTLE\"\n", kFirst},
        {"dungeon", 1, "tap \"EXPLORE\"\ntap \"Dungeon\"\ntap \"DUNGEON 1 BATTLE 3/3\"\n", kFirst},
        {"mine", 1, "tap \"EXPLORE\"\ntap \"Mine\"\ntap \"BATTLE 2/2\"\n", kFirst},
        {"dark rift", 1, "tap \"EXPLORE\"\ntap \"Dark Rift\"\ntap \"BATTLE 1/1\"\n", kFirst, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorldOptions o;
        o.start = c.start;
        // A new world for each case, so a guild, a rival or a spent chance from one case cannot
        // decide the next.
        TestWorld w(o);
        test::toHub(w);
        test::raiseLevel(w, c.level);
        // Stage 1 means the first stage is still to be won. The one case with stage 2 is past that
        // check, so the hero grade is what must hold the X-battle back.
        w.get<idlebattle>("mainob/idlebattle")->stage = c.stage;
        // Attack chances and diamonds are filled up so that running out of either is not the
        // reason a battle waits; the guild scripts also tap "Create x100".
        w.get<worldboss>("mainob/worldboss")->attackchance = 5;
        w.get<inventory>("mainob/inventory")->diamonds = 1000;
        // Runs after the hub is reached, since the helpers look up scene objects for the server
        // name and the season. Cases without a helper hold an empty function, which tests false.
        if (c.prepare) c.prepare(w);
        std::string out;
        // The message alone would not prove that nothing started. Six more seconds pass, and then
        // the control for quitting a battle must still be absent, which also catches a battle that
        // opens late.
        EXPECT_EQ(test::runConsole(w, c.play + "expect \"" + c.says + "\"\nwait 6\nexpect-not \"Quit the battle\"\n",
                                   "first", out),
                  0)
            << out;
    }
}

}  // namespace
}  // namespace gm
