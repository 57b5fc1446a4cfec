/*
 * Checks the hero and monster templates built from JSON, both from the engine's own data and from
 * small files written to a scratch folder. The fixture builds the hero templates into a new engine
 * for each test, so tests on good data read `templates` and `parent` at once, and the monster test
 * appends to that same list. The two file tests do without the fixture: they take a valid
 * document, let one table case damage it, save it and build from it. A refused file must throw a
 * DataError naming the file and the entry, and must leave the parent's children as they were.
 */
#include "battle/herotemplates.h"
#include "battle/dispatch.h"
#include "testpaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/media.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// Each name gets its own folder under the scratch directory, so engines made under different names
// don't work in the same one.
EngineOptions options(const char* name) {
    EngineOptions opts;
    opts.dataDir = fs::path(test::scratchDir()) / name;
    return opts;
}

// The grade of a kind: D 0-4, C 5-9, B 10-14, A 15-19, S 20-24, SS 25-29, SSS 30-34,
// U 35-39 as 0..7, and X 40-54 as 8.
int grade(int kind) { return kind < 40 ? kind / 5 : 8; }

// GoogleTest makes a new fixture object for each TEST_F, so a test may make looks, copy templates
// or append to the list without affecting the others.
class HeroTemplates : public ::testing::Test {
protected:
    // The engine has to exist before the body runs, because the parent object and the templates
    // are made in its scene.
    HeroTemplates() : engine(options("herotemplates")) {
        parent = &engine.scene().create("templates");
        templates = buildHeroTemplates(engine.scene(), *parent, engine.data());
    }
    // Declared first so that it is destroyed last: the references in `templates` are released
    // while the engine still exists.
    Engine engine;
    Object* parent = nullptr;
    std::vector<Ref<hero>> templates;
};

TEST_F(HeroTemplates, OneHiddenTemplatePerKindWithThreeHiddenLooks) {
    // The size checks are ASSERTs because the loop below indexes both the list and the parent's
    // children by the same k.
    ASSERT_EQ(templates.size(), 55u);
    ASSERT_EQ(parent->childCount(), 55u);
    for (size_t k = 0; k < templates.size(); ++k) {
        ASSERT_TRUE(templates[k]) << k;
        const hero& h = *templates[k];
        // List position, child position and hero kind are one and the same number, and other tests
        // rely on that when they pick a template by index.
        EXPECT_EQ(&h.object(), parent->childAt(k)) << k;
        EXPECT_FALSE(h.object().activeSelf()) << h.heroname;
        ASSERT_EQ(h.anis().size(), 3u) << h.heroname;
        for (size_t f = 0; f < 3; ++f) {
            ASSERT_TRUE(h.anis()[f]) << h.heroname;
            EXPECT_EQ(h.anis()[f]->parent(), &h.object()) << h.heroname;
            EXPECT_NE(h.anis()[f]->get<Animator>(), nullptr) << h.heroname;
            EXPECT_FALSE(h.anis()[f]->activeSelf()) << h.heroname;
        }
        // The catalogue and the hero screen copy the first animated object: the form-0 look.
        EXPECT_EQ(&h.object().getInChildren<Animator>()->object(), h.anis()[0].get()) << h.heroname;
    }
}

// A template holds only its own components until its looks or children are asked for; asking
// makes that template's pieces alone, its looks first. A copy's looks are its own.
TEST_F(HeroTemplates, ATemplatesLooksAreMadeWithItsPiecesWhenFirstRead) {
    // This has to come before any read of looks or children, since such a read ends the waiting
    // state. Reading `heroname` for the message doesn't.
    for (const Ref<hero>& t : templates) ASSERT_TRUE(t->object().childrenWaiting()) << t->heroname;
    const hero& h = *templates[10];
    // The call to anis() is itself the trigger: template 10 makes its pieces here, which is why
    // the next check finds nothing waiting.
    ASSERT_EQ(h.anis().size(), 3u);
    EXPECT_FALSE(h.object().childrenWaiting());
    for (size_t f = 0; f < 3; ++f) EXPECT_EQ(h.object().madeChildren()[f].get(), h.anis()[f].get()) << f;
    // The neighbour must still wait, which shows that reading template 10 made no pieces for the
    // others.
    EXPECT_TRUE(templates[11]->object().childrenWaiting());
    // Template 12 has not been read since the waiting check, so the copy is taken from a template
    // whose children are still unmade. The copy must then produce looks parented to itself, not to
    // the template.
    Object& copy = engine.scene().instantiate(templates[12]->object());
    const hero& c = *copy.get<hero>();
    ASSERT_EQ(c.anis().size(), 3u);
    for (size_t f = 0; f < 3; ++f) {
        EXPECT_EQ(c.anis()[f]->parent(), &copy) << f;
        EXPECT_EQ(c.anis()[f]->name(), templates[12]->anis()[f]->name()) << f;
    }
}

TEST_F(HeroTemplates, DisplayNamesAreTheNamesTheScriptsAreFoundBy) {
    // The index is the hero kind, so the order matters: "King Arthur" is kind 10. Each row holds
    // five kinds, one grade per row up to kind 39, and the last three rows are the X grade.
    const char* names[55] = {
        "Light Fairy", "Dark Fairy", "Ice Kitsune", "Fire Kitsune", "Wind Kitsune",
        "Wind Elemental", "Fire Ginie", "Dark Ninja", "Water Magician", "Light Wizard",
        "King Arthur", "Galahad", "Leah", "Igraine", "Vivian",
        "Blade Warrior", "Kunoichi", "Star Wielder", "Amphitrite", "Charlotte",
        "Hephaistos", "Ganieda", "Demeter", "Lancelot", "Poseidon",
        "Athena", "Artemis", "Hermes", "Aphrodite", "Merlin",
        "Ares", "Guinevere", "Morgan", "Apollon", "Ragnel",
        "Gawain", "Mordred", "Kronos", "Dionysos", "Dark Egg",
        "Fairy King", "Ninja Master", "Goddess of Heal", "Blade Master", "Shield Warrior",
        "King of The Sea", "Master Assassin", "K. Artemis", "Darkness Knight", "Slime Queen",
        "O.M.", "Berserker", "Puppeteer", "Slice of Death", "Sledge of Mercy",
    };
    std::set<std::string> seen;
    for (size_t k = 0; k < templates.size(); ++k) {
        EXPECT_EQ(templates[k]->heroname, names[k]) << "kind " << k;
        // insert() returns false in `second` when the name is already in the set, so a duplicate
        // fails at its later kind.
        EXPECT_TRUE(seen.insert(templates[k]->heroname).second) << templates[k]->heroname;
    }
}

TEST_F(HeroTemplates, BaseStatsArePositiveAndGrowWithTheGrade) {
    // Indexed by grade, then by stat in the order health, attack, defence, speed. Kind 12, for
    // example, adds to row 12 / 5 = 2.
    double sum[9][4] = {};
    int count[9] = {};
    for (size_t k = 0; k < templates.size(); ++k) {
        const hero& h = *templates[k];
        const float stats[4] = {h.maxhealth, h.dmg, h.defence, h.speed};
        // The character choice shows full bars at 700, 150, 150 and 200.
        const float full[4] = {700, 150, 150, 200};
        for (int s = 0; s < 4; ++s) {
            EXPECT_GT(stats[s], 0) << h.heroname;
            EXPECT_LE(stats[s], full[s]) << h.heroname << " stat " << s;
            sum[grade(static_cast<int>(k))][s] += stats[s];
        }
        ++count[grade(static_cast<int>(k))];
    }
    // Means are compared rather than sums, because the X grade has fifteen kinds and the others
    // five. Only the averages must rise from grade to grade; a single hero may be weaker than one
    // of a lower grade.
    for (int g = 1; g < 9; ++g)
        for (int s = 0; s < 4; ++s)
            EXPECT_GT(sum[g][s] / count[g], sum[g - 1][s] / count[g - 1]) << "grade " << g << " stat " << s;
}

// A valid file of 55 templates; each case breaks one thing.
nlohmann::json validFile() {
    // Each entry's `herokind` equals its position and each name is unique, as the loader demands.
    // The attack of 20.5 has a fraction so that the accepted case can show it isn't rounded.
    nlohmann::json list = nlohmann::json::array();
    for (int k = 0; k < 55; ++k) {
        const std::string n = "Hero " + std::to_string(k);
        list.push_back({{"herokind", k}, {"name", n}, {"health", 100}, {"attack", 20.5}, {"defence", 10},
                        {"speed", 50}, {"crit", 10}, {"critdmg", 1.5}, {"anticrit", 0}, {"ctr", 5},
                        {"anticounter", 0}, {"models", {n + " a", n + " b", n + " c"}}});
    }
    return {{"heroes", list}};
}

TEST(HeroTemplatesFile, MalformedFilesNameTheEntryAndBuildNothing) {
    struct Case {
        std::function<void(nlohmann::json&)> breakIt;
        const char* entry;
    };
    // A null entry means that the file must be accepted. The first case changes nothing and so
    // proves that the base document is valid; without it, the refusals could come from some other
    // mistake in it.
    const Case cases[] = {
        {[](nlohmann::json&) {}, nullptr},
        {[](nlohmann::json& j) { j["heroes"].push_back(j["heroes"][0]); }, "heroes: expected 55 hero templates, found 56"},
        {[](nlohmann::json& j) { j = {{"kinds", j["heroes"]}}; }, "top level: missing \"heroes\""},
        {[](nlohmann::json& j) { j["heroes"][12]["herokind"] = 13; }, "heroes[12].herokind: expected hero kind 12"},
        {[](nlohmann::json& j) { j["heroes"][40]["name"] = "Hero 7"; },
         "heroes[40].name: display name \"Hero 7\" is already hero kind 7"},
        {[](nlohmann::json& j) { j["heroes"][3]["name"] = ""; }, "heroes[3].name: empty display name"},
        {[](nlohmann::json& j) { j["heroes"][3].erase("name"); }, "heroes[3]: missing \"name\""},
        {[](nlohmann::json& j) { j["heroes"][20]["attack"] = 0; }, "heroes[20].attack: must be above 0"},
        {[](nlohmann::json& j) { j["heroes"][21]["speed"] = -5; }, "heroes[21].speed: must be above 0"},
        {[](nlohmann::json& j) { j["heroes"][22]["health"] = "700"; }, "heroes[22].health: expected a number"},
        {[](nlohmann::json& j) { j["heroes"][25]["crit"] = 101; }, "heroes[25].crit: expected 0 to 100"},
        {[](nlohmann::json& j) { j["heroes"][26]["ctr"] = -1; }, "heroes[26].ctr: expected 0 to 100"},
        {[](nlohmann::json& j) { j["heroes"][27]["critdmg"] = 0.5; }, "heroes[27].critdmg: must be 1 or more"},
        {[](nlohmann::json& j) { j["heroes"][28].erase("anticounter"); }, "heroes[28]: missing \"anticounter\""},
        {[](nlohmann::json& j) { j["heroes"][23]["models"].erase(2); }, "heroes[23].models: expected three display models"},
        {[](nlohmann::json& j) { j["heroes"][24]["models"][1] = ""; }, "heroes[24].models[1]: empty model name"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // One numbered folder per case keeps the files of different cases apart.
        const fs::path d = fs::path(test::scratchDir()) / "herotemplates-bad" / std::to_string(i++);
        fs::create_directories(d);
        nlohmann::json j = validFile();
        c.breakIt(j);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anything reads the file.
        std::ofstream(d / "heroes.json") << j.dump();
        Engine engine(options("herotemplates-bad-engine"));
        DataFiles files(d);
        Object& parent = engine.scene().create("templates");
        try {
            auto built = buildHeroTemplates(engine.scene(), parent, files);
            // The message is evaluated only if the check fails, that is when `entry` isn't null,
            // so a null pointer is never streamed.
            EXPECT_EQ(c.entry, nullptr) << "accepted a file with " << c.entry;
            EXPECT_EQ(built.size(), 55u);
            EXPECT_FLOAT_EQ(built[0]->dmg, 20.5f);
        } catch (const DataError& e) {
            const std::string msg = e.what();
            // This must stop the test on a null entry, because find() below needs a real string.
            ASSERT_NE(c.entry, nullptr) << msg;
            // rfind with position 0 can match only at the very start, so this tests for a prefix.
            EXPECT_EQ(msg.rfind("heroes.json: ", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.entry), std::string::npos) << msg;
            // Even an error late in the list, such as in entry 40, must leave no templates from
            // the entries before it.
            EXPECT_EQ(parent.childCount(), 0u) << msg;
        }
    }
}


// --- monsters and bosses ---

TEST_F(HeroTemplates, EveryScriptedNameHasATemplateAfterTheHeroes) {
    // Appends to the fixture's own list, so the heroes keep indices 0 to 54 and the monsters start
    // at 55.
    appendMonsterTemplates(engine.scene(), *parent, engine.data(), templates);
    ASSERT_GT(templates.size(), 55u);
    std::set<std::string> names;
    for (const Ref<hero>& t : templates) {
        ASSERT_TRUE(t);
        EXPECT_TRUE(names.insert(t->heroname).second) << t->heroname;
        EXPECT_FALSE(t->object().activeSelf()) << t->heroname;
        EXPECT_EQ(t->anis().size(), 3u) << t->heroname;
    }
    // A unit whose name no template has could never be spawned to act.
    for (std::string_view n : scriptednames()) EXPECT_TRUE(names.count(std::string(n))) << n;
    // The slimes the passives name, and the sten and golem families with their scripts.
    for (const char* n : {"Light Slime", "Water Slime", "Dark Slime"}) EXPECT_TRUE(names.count(n)) << n;
    for (size_t k = 55; k < templates.size(); ++k) {
        const hero& h = *templates[k];
        // Slimes are exempt from the script check; for all other monsters more than three
        // components count as proof of a script.
        if (h.heroname.ends_with("Slime")) continue;
        EXPECT_GT(h.object().components().size(), 3u) << h.heroname << " carries no script";
    }
}

TEST(MonsterTemplatesFile, MalformedOrClashingEntriesAreRefused) {
    struct Case {
        std::function<void(nlohmann::json&)> breakIt;
        const char* entry;
    };
    // Names must be unique across both files. Renaming the second monster to "Bomb" clashes with
    // the first, which comes right after the 55 heroes and is therefore template 55.
    const Case cases[] = {
        {[](nlohmann::json&) {}, nullptr},
        {[](nlohmann::json& j) { j["monsters"] = nlohmann::json::array(); }, "monsters: expected a list"},
        {[](nlohmann::json& j) { j["monsters"][1]["name"] = "Hero 3"; },
         "monsters[1].name: display name \"Hero 3\" is already template 3"},
        {[](nlohmann::json& j) { j["monsters"][1]["name"] = "Bomb"; },
         "monsters[1].name: display name \"Bomb\" is already template 55"},
        {[](nlohmann::json& j) { j["monsters"][0]["speed"] = 0; }, "monsters[0].speed: must be above 0"},
        {[](nlohmann::json& j) { j["monsters"][0]["models"].erase(0); }, "monsters[0].models: expected three"},
    };
    int i = 0;
    for (const Case& c : cases) {
        const fs::path d = fs::path(test::scratchDir()) / "monsters-bad" / std::to_string(i++);
        fs::create_directories(d);
        std::ofstream(d / "heroes.json") << validFile().dump();
        nlohmann::json j = {{"monsters", nlohmann::json::array()}};
        for (const char* n : {"Bomb", "Dark Rift"})
            j["monsters"].push_back({{"name", n}, {"health", 100}, {"attack", 20}, {"defence", 10}, {"speed", 50},
                                     {"crit", 0}, {"critdmg", 1.5}, {"anticrit", 0}, {"ctr", 0}, {"anticounter", 0},
                                     {"models", {"a", "b", "c"}}});
        c.breakIt(j);
        std::ofstream(d / "monsters.json") << j.dump();
        Engine engine(options("monsters-bad-engine"));
        DataFiles files(d);
        Object& parent = engine.scene().create("templates");
        // Built outside the try block: the hero file is valid in each case, so an exception here
        // fails the test instead of passing for a refusal of the monsters.
        auto built = buildHeroTemplates(engine.scene(), parent, files);
        try {
            appendMonsterTemplates(engine.scene(), parent, files, built);
            EXPECT_EQ(c.entry, nullptr) << "accepted a file with " << c.entry;
            // 55 heroes and two monsters make 57, with the second monster at index 56.
            ASSERT_EQ(built.size(), 57u);
            EXPECT_EQ(built[56]->heroname, "Dark Rift");
        } catch (const DataError& e) {
            const std::string msg = e.what();
            ASSERT_NE(c.entry, nullptr) << msg;
            EXPECT_EQ(msg.rfind("monsters.json: ", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.entry), std::string::npos) << msg;
            // A fault in the second monster must not leave the first one behind, neither in the
            // list nor under the parent.
            EXPECT_EQ(built.size(), 55u) << msg;
            EXPECT_EQ(parent.childCount(), 55u) << msg;
        }
    }
}

}  // namespace
}  // namespace gm
