/*
 * Checks the captions that give terminal players readable text in place of object paths and sprite
 * names. The first tests work on the table alone: how its patterns match, and how a damaged
 * captions.json is refused. The next two walk the whole main scene and compare it with the table
 * in both directions, so that neither a pattern without an object nor a control without text goes
 * unnoticed. The rest start a game of their own, enter the hub and compare captions with what the
 * controls really do, in English and in Turkish, ending with a script that taps controls by the
 * captions shown.
 */
#include "app/console_captions.h"
#include "testpaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/console.h"
#include "app/testworld.h"
#include "consolehub.h"
#include "core/records.h"
#include "battle/battlesys.h"
#include "heroes/heroinv.h"
#include "heroes/transskills.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

TEST(ConsoleCaptions, PatternsMatchWholeSegments) {
    struct Case {
        const char* pattern;
        const char* path;
        bool match;
    };
    for (const Case& c : {
             Case{"a/row#", "a/row7", true},
             Case{"a/row#", "a/row12", true},
             Case{"a/row#", "a/row", false},
             Case{"a/row#", "a/rowx", false},
             Case{"a/row#", "a/row7/b", false},
             Case{"a/cell#/x", "a/cell30/x", true},
             Case{"a/b", "a/b/c", false},
             Case{"*/close", "mainob/shop/close", true},
             Case{"*/close", "close", true},
             Case{"*/close", "mainob/shopclose", false},
             Case{"*/b/close", "x/b/close", true},
             Case{"*/b/close", "x/a/close", false},
             Case{"icon_#", "icon_3", true},
         })
        EXPECT_EQ(Captions::matches(c.pattern, c.path), c.match) << c.pattern << " ~ " << c.path;
}

// A copy of the shipped scene data with captions.json changed by `edit`.
class CaptionsData : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "gm-captions-XXXXXX").string();
        // mkdtemp replaces the X's in the string's own buffer, so `tmpl` must be writable and
        // holds the real directory name only after this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // The whole data directory is copied, not just the captions, because loading them also
        // looks up texts and goods lists that other data files hold.
        for (auto& e : fs::directory_iterator(test::dataDir())) fs::copy(e.path(), dir / e.path().filename());
        std::ifstream in(dir / Captions::kFile);
        std::stringstream text;
        text << in.rdbuf();
        // The last argument makes the parser skip comments, so the shipped file may contain them.
        // The copies written from `shipped` have none.
        shipped = nlohmann::json::parse(text.str(), nullptr, true, true);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Returns the message of the DataError that loading raised, or an empty string when the file
    // was accepted. An exception of another type is not caught here and fails the test.
    std::string loadWith(const std::function<void(nlohmann::json&)>& edit) {
        // Each call edits a fresh copy of the shipped captions, so the damage of one case never
        // reaches the next.
        nlohmann::json j = shipped;
        edit(j);
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before it is read back.
        std::ofstream(dir / Captions::kFile) << j.dump();
        DataFiles files(dir);
        try {
            Captions::load(files);
        } catch (const DataError& e) {
            return e.what();
        }
        return {};
    }
    fs::path dir;
    nlohmann::json shipped;
};

TEST_F(CaptionsData, TheShippedCaptionsReadAndBadOnesAreRefusedByName) {
    // The unedited file has to load first; otherwise the cases below could be refused for a reason
    // that has nothing to do with their edit.
    EXPECT_EQ(loadWith([](nlohmann::json&) {}), "");
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> edit;
        const char* error;
    };
    // Each case makes one edit and names a fragment of the message expected for it, so the wording
    // around the fragment may change freely.
    const std::vector<Case> cases = {
        {"unknown_text_number", [](auto& j) { j["controls"]["settings/server"] = {{"text", 99999}}; },
         "captions.json: controls.settings/server.text: text 99999 has no English text"},
        {"empty_english", [](auto& j) { j["controls"]["settings/server"] = {{"en", ""}}; }, "English caption is empty"},
        {"number_and_texts", [](auto& j) { j["controls"]["settings/server"] = {{"text", 1}, {"en", "x"}}; }, "not both"},
        {"empty_turkish_only", [](auto& j) { j["controls"]["settings/server"] = {{"tr", ""}}; },
         "Turkish caption is empty"},
        {"turkish_only_mark", [](auto& j) { j["marks"]["battle/auto"] = {{"tr", "x"}}; }, "missing \"en\""},
        {"unknown_member", [](auto& j) { j["pictures"]["power_up"] = {{"fr", "x"}}; }, "unknown member \"fr\""},
        {"not_a_caption", [](auto& j) { j["marks"]["battle/auto"] = "on"; }, "expected {\"en\""},
        {"bad_path", [](auto& j) { j["controls"]["a//b"] = {{"en", "x"}}; }, "\"a//b\" is not an object path"},
        {"star_inside", [](auto& j) { j["empty"]["a/*/b"] = {{"en", "x"}}; }, "is not an object path"},
        {"goods_without_a_name", [](auto& j) { j["names"].erase("quartz"); },
         "\"quartz\" has no name in captions.json \"names\""},
        {"goods_list_missing", [](auto& j) { j["goods"]["x/item#"] = {{"list", "shop.nothing"}, {"first", 1}}; },
         "missing \"nothing\""},
        {"goods_pattern_without_number", [](auto& j) { j["goods"]["x/item"] = {{"list", "sshop.items"}, {"first", 1}}; },
         "a pattern without # takes \"at\""},
        {"missing_section", [](auto& j) { j.erase("marks"); }, "missing \"marks\""},
    };
    for (const Case& c : cases) {
        const std::string error = loadWith(c.edit);
        // An edit that is wrongly accepted fails here too: its error is empty and contains none of
        // the fragments.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

using test::toHub;

// Finds a listed control by its exact path, or gives null. The pointer leads into the screen's own
// list, so it must not be used after that Screen is reassigned or destroyed.
const Control* controlAt(const Screen& s, const std::string& path) {
    for (const Control& c : s.controls)
        if (c.object->path() == path) return &c;
    return nullptr;
}

// Records each object's own flag, parents before children. An object hidden only because its
// parent is off is kept as on, so putting the flags back restores the tree exactly and does not
// switch such children off for good.
void activeFlags(Object& o, std::vector<std::pair<ObjRef, bool>>& out) {
    out.emplace_back(ObjRef(o), o.activeSelf());
    for (auto& c : o.children()) activeFlags(*c, out);
}

TEST(ConsoleCaptions, EveryEntryNamesObjectsOfTheMainScene) {
    TestWorld w;
    const Captions captions = Captions::forMainScene(w.engine());
    std::vector<std::string> paths;
    // The walk takes hidden objects as well, since most panels are closed when the scene has just
    // loaded and their entries must still be found.
    std::function<void(const Object&)> walk = [&](const Object& o) {
        paths.push_back(o.path());
        for (auto& c : o.children()) walk(*c);
    };
    walk(w.scene().root());
    for (const std::string& pattern : captions.patterns()) {
        bool found = false;
        for (const std::string& p : paths) found = found || Captions::matches(pattern, p);
        EXPECT_TRUE(found) << "no object at " << pattern;
    }
}

// Every control of the scene has something to read: labels of its own, or a caption.
TEST(ConsoleCaptions, EveryControlOfTheMainSceneCanBeNamed) {
    TestWorld w;
    const Captions captions = Captions::forMainScene(w.engine());
    // The search stops at nested buttons and input fields: they are controls of their own, and
    // their labels say nothing about the control around them.
    std::function<bool(const Object&)> hasLabel = [&](const Object& o) {
        if (o.get<Label>()) return true;
        for (auto& c : o.children())
            if (!c->get<Button>() && !c->get<InputField>() && hasLabel(*c)) return true;
        return false;
    };
    std::function<void(const Object&)> walk = [&](const Object& o) {
        if (o.get<Button>() || o.get<InputField>()) {
            const std::string p = o.path();
            // Any one of four things will do: a label, a caption, a caption for the empty state,
            // or a mark that the control is left out of the list while empty.
            EXPECT_TRUE(hasLabel(o) || !captions.control(p).empty() || !captions.empty(p).empty() ||
                        captions.unlistedWhenEmpty(p))
                << p << " has nothing to show";
        }
        for (auto& c : o.children()) walk(*c);
    };
    walk(w.scene().root());
}

// Tried as a new player would: the hub and every panel it opens show no object names.
TEST(ConsoleCaptions, TheHubAndItsPanelsShowReadableCaptions) {
    TestWorld w;
    toHub(w);
    const Captions captions = Captions::forMainScene(w.engine());
    // Reads the screen as it stands and refuses a caption that is merely the object's path or
    // name. The screen is returned so that the hub's own reading can also serve as the list of
    // controls to try.
    auto check = [&](const std::string& where) {
        const Screen s = readScreen(w.scene(), &captions);
        for (const Control& c : s.controls) {
            EXPECT_NE(c.caption, c.object->path()) << where << ": nothing to read on " << c.object->path();
            EXPECT_NE(c.caption, c.object->name()) << where << ": object name on screen";
        }
        return s;
    };
    const Screen hub = check("hub");
    ASSERT_NE(hub.text.find("[1] Profile"), std::string::npos) << hub.text;
    int opened = 0;
    for (const Control& c : hub.controls) {
        // Controls without a number cannot be used at the moment, and input fields have no button
        // to tap.
        if (!c.number || !c.button) continue;
        std::vector<std::pair<ObjRef, bool>> flags;
        // The flags are taken anew before each tap. Only they are put back afterwards; whatever
        // else a panel changed, such as the player's data, carries over to the next one.
        activeFlags(w.scene().root(), flags);
        const std::string path = c.object->path();
        // The button is looked up and checked again because earlier taps have run since the hub
        // was read. One that is gone or no longer usable is skipped and not counted.
        if (Button* b = w.find(path) ? w.find(path)->get<Button>() : nullptr; b && b->usable()) {
            b->tap();
            w.advanceSeconds(1);
            check(path);
            ++opened;
        }
        // Back to the hub as it was, for the next panel.
        for (auto& [o, on] : flags)
            if (o) o->setActive(on);
        w.advanceFrames(2);
    }
    // Keeps the test from passing on an empty loop if most of the hub's controls were skipped.
    EXPECT_GT(opened, 20);
}

// Numbered captions say what their control does: each speed indicator the speed it applies,
// each transcend-skill row the skill it opens.
TEST(ConsoleCaptions, SpeedAndTranscendSkillCaptionsSayWhatTheControlDoes) {
    TestWorld w;
    toHub(w);
    const Captions captions = Captions::forMainScene(w.engine());
    battlesys& bm = *w.get<battlesys>("battle");
    bm.battletype = 3;
    for (size_t i = 0; i < bm.spds.size(); ++i) {
        // Exactly one indicator is on in each round, so the time scale read after updt() belongs
        // to indicator i.
        for (size_t j = 0; j < bm.spds.size(); ++j) bm.spds[j]->setActive(i == j);
        bm.updt();
        // The cast drops the decimals that to_string would print for a floating-point number: a
        // scale of 2 must give "Speed x2", not "Speed x2.000000".
        const std::string scale = std::to_string(static_cast<int>(w.engine().loop().timeScale()));
        EXPECT_EQ(captions.control(bm.spds[i]->path()), "Speed x" + scale) << i;
    }
    // The loop still runs at the last indicator's speed, so it is set back to normal before the
    // skills are checked.
    w.engine().loop().setTimeScale(1);
    transskills& ts = *w.get<transskills>("mainob/transskills");
    for (int n = 1; n <= transskills::skills; ++n) {
        const std::string path = "mainob/transskills/parent/skill" + std::to_string(n);
        EXPECT_EQ(captions.control(path), "Transcend skill " + std::to_string(n) + ":");
        // The row opens the skill its caption names (the first is open at every level).
        if (n == 1) {
            // Starts from a value other than the expected one, so that the 0 below can only come
            // from the click. Captions count skills from 1 and `temps` from 0, hence 0 for skill
            // 1.
            ts.temps = 5;
            // Calls the click handler directly instead of tapping, so the skill panel need not be
            // opened first.
            w.find(path)->get<Button>()->onClick.front()();
            EXPECT_EQ(ts.temps, 0);
        }
    }
}

TEST(ConsoleCaptions, InventoryAndShopEntriesSayWhatTheyAreInThePlayersLanguage) {
    struct Case {
        bool turkish;
        std::string gems, gold, offer0, sshop1, medals2, medals3, exchange0, exchange7;
    };
    // Item rows read their goods from their labels (the unnamed exchange 0 from its icon);
    // the medal exchange from its caption.
    for (const Case& k : {
             Case{false, "GEMS ", "GOLD ", "GOLD x400 Price: 150 GEMS BUY", "GOLD x20000 Price: 3000 Quartz BUY",
                  "Music: Medal Hall for 5000 Medals", "Health artifact, level 7 for 6000 Medals",
                  "Lava Bars x120 Price: 100 Common Book BUY", "Medals x100 for 10000 Quartz"},
             Case{true, "mücevher ", "altın ", "altın x400 Fiyat: 150 mücevher SATIN AL",
                  "altın x20000 Fiyat: 3000 kuvars SATIN AL", "Müzik: Medal Hall, 5000 Madalya ile",
                  "Sağlık eseri, seviye 7, 6000 Madalya ile", "lav çubuğu x120 Fiyat: 100 Normal Kitap SATIN AL",
                  "Madalya x100, 10000 kuvars ile"},
         }) {
        SCOPED_TRACE(k.turkish ? "Turkish" : "English");
        TestWorld w;
        toHub(w, k.turkish);
        // Makes sure the hub was entered in the wanted language before captions are compared; the
        // record holds 3 for Turkish and 0 for English.
        ASSERT_EQ(w.get<data1>("local")->into[7], k.turkish ? 3 : 0);
        const Captions captions = Captions::forMainScene(w.engine());
        w.tap("mainob/inventory/button");
        w.advanceFrames(2);
        Screen s = readScreen(w.scene(), &captions);
        const Control* gems = controlAt(s, "mainob/inventory/invob/cell0");
        const Control* gold = controlAt(s, "mainob/inventory/invob/cell1");
        ASSERT_TRUE(gems && gold) << s.text;
        // Only the start is compared, because the rest is the player's stock. The expected names
        // end in a space, so the remainder checked below is the bare count.
        EXPECT_TRUE(gems->caption.starts_with(k.gems)) << gems->caption;
        EXPECT_TRUE(gold->caption.starts_with(k.gold)) << gold->caption;
        // The count follows the name: the stock of gems.
        EXPECT_EQ(gems->caption.substr(k.gems.size()), w.label("mainob/inventory/invob/cell0/showlevel"));

        w.object("mainob/inventory/invob")->setActive(false);
        w.tap("mainob/shop/enter");
        w.advanceFrames(2);
        // The pages are switched on directly and all together, so that a single reading of the
        // screen lists the goods of each.
        for (const char* page : {"sshop", "exchange"}) w.object("mainob/shop/screen/" + std::string(page))->setActive(true);
        w.object("mainob/shop/screen/medals/page")->setActive(true);
        // This replaces the list that `gems` and `gold` point into, so neither may be used from
        // here on.
        s = readScreen(w.scene(), &captions);
        const std::pair<const char*, std::string> expected[] = {
            {"mainob/shop/screen/items/offer0", k.offer0},
            {"mainob/shop/screen/sshop/item1/buy", k.sshop1},
            {"mainob/shop/screen/medals/page/item2/buy", k.medals2},
            {"mainob/shop/screen/medals/page/item3/buy", k.medals3},
            {"mainob/shop/screen/exchange/exchange0", k.exchange0},
            {"mainob/shop/screen/exchange/exchange7", k.exchange7},
        };
        for (auto& [path, caption] : expected) {
            const Control* c = controlAt(s, path);
            // A missing row ends the whole test, the other language included, as nothing could be
            // compared through a null pointer; a wrong caption only fails its own row.
            ASSERT_TRUE(c) << path << "\n" << s.text;
            EXPECT_EQ(c->caption, caption) << path;
        }
    }
}

TEST(ConsoleCaptions, PicturesNameHeroesResourcesAndStates) {
    TestWorld w;
    toHub(w);
    const Captions captions = Captions::forMainScene(w.engine());
    EXPECT_EQ(captions.picture("icon-gold"), "GOLD");
    EXPECT_EQ(captions.picture("king_arthur_form1"), "King Arthur");
    EXPECT_EQ(captions.picture("void_5"), "Attack artifact, level 2");
    EXPECT_EQ(captions.picture("item_speed_13"), "Speed item");
    // An unknown sprite gives an empty text rather than its own name, so file names do not reach
    // the player.
    EXPECT_EQ(captions.picture("a sprite nobody named"), "");
    // The chosen hero's roster cell shows its name, level and state.
    const Screen s = readScreen(w.scene(), &captions);
    const heroinv& roster = *w.get<heroinv>("mainob/heroinv");
    // One matching cell is enough, and the level after "Lv. " is left open.
    bool named = false;
    for (const Control& c : s.controls)
        if (c.object->path().starts_with("mainob/heroinv/heroparent/cell") && c.caption.starts_with("King Arthur Lv. "))
            named = true;
    EXPECT_TRUE(named) << s.text;
    EXPECT_EQ(roster.heroesindex[0] >= 0, true);
}

// What the screen shows for a control is what `tap "..."` finds it by.
TEST(ConsoleCaptions, ShownCaptionsCanBeTapped) {
    TestWorld w;
    toHub(w);
    const Captions captions = Captions::forMainScene(w.engine());
    // The count is taken before the script runs, so the check at the end does not depend on how
    // many heroes a new player starts with.
    const int before = w.get<heroinv>("mainob/heroinv")->getcount();
    std::ostringstream out, err;
    Console console(w.engine(), out, err);
    // The console gets the table by address; `captions` is declared before it and therefore
    // outlives it.
    console.setCaptions(&captions);
    std::vector<ScriptLine> lines;
    std::string error;
    // The pieces join into one script, parsed in full before anything runs, so a mistake in it
    // fails here and not halfway through the taps.
    ASSERT_TRUE(parseScript("tap \"SUMMON\"\n"
                            "tap \"Common Book: SUMMON x1\"\n"
                            "wait 3\n"
                            "tap \"BAG\"\n"
                            "expect \"Common Book 20\"\n",
                            lines, &error))
        << error;
    EXPECT_EQ(console.runScript(lines, "s"), 0) << err.str() << out.str();
    // The script sees only text; the roster count proves that the tapped caption really summoned
    // one hero.
    EXPECT_EQ(w.get<heroinv>("mainob/heroinv")->getcount(), before + 1);
}

}  // namespace
}  // namespace gm
