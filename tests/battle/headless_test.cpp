/*
 * Plays whole battles without a screen and checks the log and the outcome they return. Lineups are
 * lists of fighters given by kind number, and a run turns two of them plus options into a result
 * holding log, winner, round and time. The first tests cover the course of a battle, repeatability
 * for a given seed, refusal of bad lineups and the round cap. The rest build a list of scripted
 * kinds from the data files and run each against passive targets, so a newly scripted name gets
 * its case without a change here.
 */
#include "battle/headless.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "battle/dispatch.h"
#include "platform/json_read.h"
#include "testpaths.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

namespace gm {
namespace {

using headless::entry;
using headless::fighter;
using headless::lineup;

// Six against six of the scripted common kinds.
lineup six(std::initializer_list<int> kinds, int level = 50) {
    // The fighters differ only in kind, and the empty braces leave all their transcend skills at
    // 0.
    lineup l;
    for (int k : kinds) l.push_back(fighter{k, level, 1, {}});
    return l;
}

const lineup players = six({5, 6, 7, 8, 9, 5});
const lineup foes = six({9, 8, 7, 6, 5, 6});

TEST(Headless, ASixOnSixBattleRunsToItsEndAndLogsItsCourse) {
    headless::options o;
    o.seed = 7;
    const headless::result r = headless::run(players, foes, o);
    ASSERT_FALSE(r.log.empty());
    int actions[2] = {0, 0}, hits = 0, ultimates = 0;
    // Units are keyed by side and index, since the same kind stands in a lineup more than once.
    // Revivals do not take a unit out again, so the lineups used here must be ones in which no
    // fallen unit comes back to act.
    std::set<std::pair<int, int>> dead;
    double last = 0;
    for (const entry& e : r.log) {
        EXPECT_GE(e.time, last);
        last = e.time;
        EXPECT_GE(e.unit.index, 0);
        EXPECT_LT(e.unit.index, 6);
        switch (e.kind) {
        case entry::what::action:
            ++actions[e.unit.side];
            ultimates += e.ultimate;
            EXPECT_EQ(dead.count({e.unit.side, e.unit.index}), 0u) << "a dead unit acted";
            break;
        case entry::what::hit:
            ++hits;
            // In a hit entry, unit is the one struck and by is the one who struck it.
            EXPECT_NE(e.unit.side, e.by.side);
            break;
        case entry::what::death: dead.insert({e.unit.side, e.unit.index}); break;
        case entry::what::revival: break;
        }
    }
    EXPECT_GT(actions[0], 0);
    EXPECT_GT(actions[1], 0);
    EXPECT_GT(hits, 0);
    EXPECT_GT(ultimates, 0);
    EXPECT_GE(r.round, 1);
    EXPECT_LE(r.round, 20);
    EXPECT_GE(r.time, last);
    // A beaten side has every unit dead; at the round cap the battle is lost.
    int fallen[2] = {0, 0};
    // The set holds a unit once however often it died, so 6 means the whole side fell.
    for (const auto& d : dead) ++fallen[d.first];
    if (r.won) {
        EXPECT_EQ(fallen[1], 6);
    } else {
        EXPECT_TRUE(fallen[0] == 6 || r.round == 20);
    }
    // The end comes one second after the deciding check.
    EXPECT_GE(r.time, 1.0);
}

class SameSeed : public ::testing::TestWithParam<int> {};

// The same seed and speed must give an equal result in a second run, in an arena that has already
// been used, and in a separate process. The last comparison catches results that depend on state
// built up in this process.
TEST_P(SameSeed, GivesTheSameLogInOneProcessOrTwo) {
    {
        const int speed = GetParam();
        headless::options o;
        o.seed = 42;
        o.speed = speed;
        const headless::result a = headless::run(players, foes, o);
        const headless::result b = headless::run(players, foes, o);
        EXPECT_EQ(a, b) << speed;
        // A screen that has run other battles gives the same again.
        headless::arena reused;
        headless::options other = o;
        // A different seed and swapped sides leave the arena in a state unlike a fresh one before
        // the run that counts.
        other.seed = 3;
        reused.run(foes, players, other);
        EXPECT_EQ(reused.run(players, foes, o), a) << speed;

        int fd[2];
        ASSERT_EQ(pipe(fd), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fd[0]);
            const std::string text = headless::describe(headless::run(players, foes, o));
            size_t done = 0;
            // A write to a pipe may take only part of the text, so the child goes on from where
            // the last write ended.
            while (done < text.size()) {
                const ssize_t n = write(fd[1], text.data() + done, text.size() - done);
                if (n <= 0) _exit(1);
                done += static_cast<size_t>(n);
            }
            // _exit skips the exit handlers and stdio flushing copied from the parent. A plain
            // return would carry the child on through the remaining tests.
            _exit(0);
        }
        // The parent must close its own write end, or the read loop below would never see the end
        // of the data.
        close(fd[1]);
        std::string theirs;
        char buf[4096];
        // The pipe is drained before waitpid. With the order reversed, a text larger than the
        // pipe's buffer would block the child in write and the parent in wait.
        for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;) theirs.append(buf, static_cast<size_t>(n));
        close(fd[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(theirs, headless::describe(a)) << speed;
    }
}

INSTANTIATE_TEST_SUITE_P(Headless, SameSeed, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return "Speed" + std::to_string(i.param); });

TEST(Headless, ABadLineupIsRefusedNamingItsEntry) {
    struct Case {
        const char* what;
        lineup player, enemy;
        const char* message;
    };
    lineup tenth = six({5, 6, 7, 8, 9, 5});
    // Six fighters are padded to ten, one more than the nine positions allowed.
    tenth.resize(10, fighter{5, 1, 0, {}});
    lineup badskill = six({5});
    // Index 4 is reported as tskill5: skills are counted from 1 in the message, while positions
    // are counted from 0.
    badskill[0].tskills[4] = 5;
    const Case cases[] = {
        {"unknown kind", players, six({5, 6, 999}), "enemy lineup, position 2: unknown kind 999"},
        {"no unit", lineup{fighter{}, fighter{}}, foes, "player lineup: no unit"},
        {"empty", players, lineup{}, "enemy lineup: no unit"},
        {"ten positions", tenth, foes, "player lineup: 10 positions, at most 9"},
        {"level", six({5, 6}, 0), foes, "player lineup, position 0: level 0, expected 1 or more"},
        {"transcend", badskill, foes, "player lineup, position 0: tskill5 5, expected 0 to 4"},
    };
    headless::arena a;
    for (const Case& c : cases) {
        try {
            a.run(c.player, c.enemy);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const headless::badlineup& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
    // Nothing was left behind: the screen still runs a battle as a fresh one does.
    const lineup strong = six({5, 6}, 50), weak = six({7}, 1);
    // Comparing whole results, log included, would reveal a unit or setting left over from a
    // refused lineup.
    EXPECT_EQ(a.run(strong, weak), headless::run(strong, weak));
}

TEST(Headless, SidesThatNeverActLoseAtTheRoundCap) {
    // Slimes take no normal turns.
    constexpr int fireslime = 78;
    const lineup slimes{fighter{fireslime, 1, 0, {}}};
    const headless::result r = headless::run(slimes, slimes);
    EXPECT_TRUE(r.log.empty());
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.round, 20);
}

}  // namespace
}  // namespace gm

namespace gm {
namespace {

// The template ids and display names of every kind a script serves: hero kinds in order,
// then the monsters and bosses.
struct scriptedkind {
    int kind;
    std::string name;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside the type. It
// makes a failing case print its kind and name.
void PrintTo(const scriptedkind& k, std::ostream* os) { *os << k.kind << " " << k.name; }

// A kind's number is its place in the two files read one after the other, so heroes.json must come
// first. With 100 heroes, for example, the first monster would be kind 100.
std::vector<scriptedkind> scriptedkinds() {
    std::vector<std::string> names;
    for (const char* file : {"heroes.json", "monsters.json"}) {
        // Read at every start of the test program, to name the cases.
        std::ifstream in(test::dataDir() + "/" + file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::optional<nlohmann::json> quick = readJsonQuickly(text);
        // If the quick reader gives nothing, the full parser takes over, throwing on bad input and
        // accepting comments.
        const nlohmann::json j = quick ? std::move(*quick) : nlohmann::json::parse(text, nullptr, true, true);
        // The list is the first member of the top-level object, whatever its key.
        for (const auto& e : j.begin().value()) names.push_back(e.at("name").get<std::string>());
    }
    const std::vector<std::string_view> scripted = scriptednames();
    std::vector<scriptedkind> out;
    for (size_t i = 0; i < names.size(); ++i)
        if (std::find(scripted.begin(), scripted.end(), names[i]) != scripted.end())
            out.push_back({static_cast<int>(i), names[i]});
    return out;
}

// The kinds whose actions heal, buff or weaken without a hit against these targets (their
// own suites show those effects).
const std::set<std::string> nohit{"Ice Kitsune", "Water Magician", "Light Wizard", "Demeter",
                                  "Dionysos", "Dark Egg", "Ninja Master", "Blade Master",
                                  "Shield Warrior", "King of The Sea", "Puppeteer", "Dark sten",
                                  "Nature Golem", "Tower4", "Mines", "Bomb"};

class ScriptedKind : public ::testing::TestWithParam<scriptedkind> {};

// Against targets that never strike back, the kind attacks, casts its ultimate and hits.
TEST_P(ScriptedKind, ActsWithAnEffect) {
    constexpr int fireslime = 78;
    const lineup dummies(3, fighter{fireslime, 200, 0, {}});
    const headless::result r = headless::run(lineup{fighter{GetParam().kind, 50, 1, {}}}, dummies);
    bool acted = false, ult = false, hit = false;
    for (const entry& e : r.log) {
        if (e.kind == entry::what::action && e.unit.side == 0) {
            // Also confirms that the number worked out from the files leads to the template of
            // that name.
            EXPECT_EQ(e.unit.name, GetParam().name);
            (e.ultimate ? ult : acted) = true;
        }
        if (e.kind == entry::what::hit && e.by.side == 0) hit = true;
    }
    EXPECT_TRUE(acted);
    EXPECT_TRUE(ult);
    // The check works both ways: a kind in the set that does land a hit fails as well, so the set
    // has to be kept in step with the scripts.
    EXPECT_EQ(hit, !nohit.contains(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScriptedKind, ::testing::ValuesIn(scriptedkinds()),
                         [](const ::testing::TestParamInfo<scriptedkind>& i) {
                             // GoogleTest allows only letters, digits and underscores here and
                             // needs unique names. "King of The Sea" becomes "KingofTheSea", and
                             // two names that differ only in punctuation would clash.
                             std::string n;
                             for (char c : i.param.name)
                                 if (std::isalnum(static_cast<unsigned char>(c))) n += c;
                             return n;
                         });

TEST(ScriptedKinds, EveryScriptedNameHasATemplate) {
    // A scripted name found in neither data file would otherwise just drop out of the cases above,
    // and here it makes the first count smaller.
    EXPECT_EQ(scriptedkinds().size(), scriptednames().size());
}

}  // namespace
}  // namespace gm
