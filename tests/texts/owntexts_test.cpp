// The game's own texts beside the panel label table: what a text becomes in the other
// language, numbers and filled-in names kept; a refused table; the shipped one in play.
#include "texts/owntexts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "../core/hubworld.h"
#include "platform/datafiles.h"
#include "platform/random.h"
#include "platform/widgets.h"
#include "texts/translation.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// A data folder holding only `owntexts` as owntexts.json.
struct Folder {
    // Writes the table into a fresh folder under the system's temporary directory. The random
    // suffix gives each fixture its own folder, so one test's table is not read by another.
    explicit Folder(const std::string& owntexts)
        : dir(fs::temp_directory_path() / ("gm-own-" + secure::text("0123456789abcdef", 10))) {
        fs::create_directories(dir);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before load() reads it.
        std::ofstream(dir / "owntexts.json") << owntexts;
    }
    // Removal sits in the destructor so that the folder also goes when an ASSERT leaves the test
    // early or load() throws.
    ~Folder() { fs::remove_all(dir); }
    std::shared_ptr<const owntexts> load() {
        DataFiles files(dir);
        return owntexts::load(files);
    }
    fs::path dir;
};

// Each pair is English, then Turkish. Order matters: "Kapat" stands for both "Close" and "Exit",
// and going back to English must give "Close", the earlier pair.
const char* const kTable = R"({"texts": [
    ["Level {n}", "Seviye {n}"],
    ["Level {n} - open", "Seviye {n} - açık"],
    ["Close", "Kapat"],
    ["Exit", "Kapat"],
    ["{hero}, grade {grade}", "{hero}, sınıf {grade}"],
    ["The file {file} is missing", "{file} dosyası eksik"],
    ["Top {n}: {name}", "İlk {n}: {name}"]
]})";

struct Into {
    const char* name;
    const char* from;
    // The direction: true turns English into Turkish, false turns Turkish into English.
    bool turkish;
    const char* to;   // null: not one of the texts
};

void PrintTo(const Into& c, std::ostream* os) { *os << c.name; }

class OwnTextsInto : public ::testing::TestWithParam<Into> {};

TEST_P(OwnTextsInto, KeepsNumbersAndNames) {
    Folder f(kTable);
    const std::shared_ptr<const owntexts> t = f.load();
    const Into& c = GetParam();
    const std::optional<std::string> got = t->into(c.from, c.turkish);
    if (!c.to) {
        // The streamed part is evaluated only when the check fails, so an empty result is not
        // dereferenced here.
        EXPECT_FALSE(got) << *got;
    } else {
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, c.to);
    }
}

// A text must match an entry from end to end: "Level 5 reached" has words left over after "Level
// {n}" and gives nothing. A name may hold the entry's own punctuation: in "Gawain, the Bold, grade
// U" the hero is "Gawain, the Bold", because the split falls at ", grade ".
INSTANTIATE_TEST_SUITE_P(
    , OwnTextsInto,
    ::testing::Values(Into{"Number", "Level 150", true, "Seviye 150"}, Into{"NumberBack", "Seviye 7", false, "Level 7"},
                      Into{"NumberInside", "Level 10 - open", true, "Seviye 10 - açık"},
                      Into{"Fixed", "Close", true, "Kapat"},
                      Into{"SharedTurkishGoesToTheFirst", "Kapat", false, "Close"},
                      Into{"NamesInAnotherOrder", "The file /tmp/a b.sqlite is missing", true, "/tmp/a b.sqlite dosyası eksik"},
                      Into{"NamesBack", "/tmp/x dosyası eksik", false, "The file /tmp/x is missing"},
                      Into{"NameWithComma", "Gawain, the Bold, grade U", true, "Gawain, the Bold, sınıf U"},
                      Into{"NumberBesideName", "Top 50: Wolves", true, "İlk 50: Wolves"},
                      Into{"OnlyTheWholeText", "Level 5 reached", true, nullptr},
                      Into{"AlreadyTurkish", "Seviye 5", true, nullptr},
                      Into{"NoNumber", "Level", true, nullptr},
                      Into{"EmptyName", "The file  is missing", true, nullptr},
                      Into{"Empty", "", true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OwnTexts, RefusesATableThatCannotGoBothWays) {
    struct Case {
        const char* entry;
        const char* says;
    };
    // Each entry breaks one rule that lets a text go to Turkish and back. "Level {n}" against
    // "Seviye", for instance, has one number on the left and none on the right, so the way back
    // would have no number to fill in.
    const Case cases[] = {
        {R"(["Level 5", "Seviye 5"])", "write a number as {n}"},
        {R"(["Level {n}", "Seviye"])", "different numbers of {n}"},
        {R"(["VIP", "VIP"])", "reads the same"},
        {R"(["Close"])", "expected [\"English\", \"Turkish\"]"},
        {R"(["", "Kapat"])", "an empty text"},
        {R"(["The file {file}", "Dosya {name}"])", "different names"},
        {R"(["{a}{b}", "{a} {b}"])", "side by side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Folder f(std::string(R"({"texts": [)") + c.entry + "]}");
        try {
            f.load();
            // Reached only if load() returned without throwing. The catch takes DataError alone,
            // so another kind of exception also fails the test.
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("owntexts.json"), std::string::npos) << e.what();
        }
    }
    // Both pairs are valid alone, but together they give "Close" two Turkish texts. The reverse,
    // two English texts sharing one Turkish text, is accepted, as kTable shows.
    Folder twice(R"({"texts": [["Close", "Kapat"], ["Close", "Kapa"]]})");
    EXPECT_THROW(twice.load(), DataError);
}

TEST(OwnTexts, RelabelsGameTextsAndLeavesWhatPlayersWrote) {
    Folder f(kTable);
    const std::shared_ptr<const owntexts> t = f.load();
    test::HubWorld w;
    Object& root = w.engine.scene().create("fixture");
    Label& shown = root.addChild("shown").add<Label>("Level 3");
    Object& off = root.addChild("off");
    off.setActive(false);
    Label& hidden = off.addChild("label").add<Label>("Close");
    Label& typed = root.addChild("typed").add<Label>();
    // The same words as the hidden label, so only the mark left by setPlayerText can explain why
    // this one stays in English.
    typed.setPlayerText("Close");
    // The second argument picks Turkish, the third says whether inactive objects are visited too.
    t->relabel(root, true, false);
    EXPECT_EQ(shown.text(), "Seviye 3");
    EXPECT_EQ(hidden.text(), "Close") << "hidden labels wait for the pass over everything";
    EXPECT_EQ(typed.text(), "Close");
    t->relabel(root, true, true);
    EXPECT_EQ(hidden.text(), "Kapat");
    t->relabel(root, false, true);
    EXPECT_EQ(shown.text(), "Level 3");
    EXPECT_EQ(hidden.text(), "Close");
}

// Each frame's pass reads again only a text changed since it read it, in that language; a
// label a panel's list holds is asked about each time.
TEST(OwnTexts, AFramePassReadsWhatChangedSinceItsLastRead) {
    Folder f(kTable);
    const std::shared_ptr<const owntexts> t = f.load();
    test::HubWorld w;
    Object& root = w.engine.scene().create("fixture");
    Label& l = root.addChild("l").add<Label>("Close");
    bool listed = true;
    // Captures the flag by reference, so changing `listed` between passes changes the answer for
    // the same label.
    const auto skip = [&](const Label&) { return listed; };
    t->relabel(root, true, false, skip);
    EXPECT_EQ(l.text(), "Close") << "a list's label";
    listed = false;
    // The text is still "Close", as it was in the pass before. If that pass had noted the skipped
    // label as read, this one would leave it in English.
    t->relabel(root, true, false, skip);
    EXPECT_EQ(l.text(), "Kapat") << "no longer a list's label";
    struct Step {
        const char* what;
        std::function<void()> change;
        bool turkish;
        const char* after;
    };
    // The steps share one label and run in order, each starting from the text the last one left.
    // "Close" is written twice in a row, first as a player's text and then as the game's, so the
    // pass must notice the change of owner though the letters are equal.
    const Step steps[] = {
        {"set as the game runs", [&] { l.setText("Level 3"); }, true, "Seviye 3"},
        {"unchanged", [] {}, true, "Seviye 3"},
        {"written by a player", [&] { l.setPlayerText("Close"); }, true, "Close"},
        {"the game's own again", [&] { l.setText("Close"); }, true, "Kapat"},
        {"taken from another label", [&] {
             // The source is switched off so that this pass, which leaves hidden objects out, does
             // not translate it. The label itself must turn the copied "Level 5" into "Seviye 5".
             Label& o = root.addChild("o").add<Label>("Level 5");
             o.object().setActive(false);
             l.copyText(o);
         }, true, "Seviye 5"},
        {"read in the other language", [] {}, false, "Level 5"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        t->relabel(root, s.turkish, false, skip);
        EXPECT_EQ(l.text(), s.after);
    }
}

// The shipped table in the running game: a text set as the game runs shows in Turkish from
// its first frame; switching back brings the English text again.
TEST(OwnTexts, ShippedTextsFollowTheLanguage) {
    test::HubWorld w;
    w.pasttutorial();
    ASSERT_TRUE(w.load());
    w.engine.advanceSeconds(1.5);
    translation& tr = w.comp<translation>("texts");
    ASSERT_TRUE(tr.own);
    // A loose lower bound: it catches a table that loaded nearly empty without fixing the exact
    // number of entries.
    EXPECT_GT(tr.own->size(), 100u);
    Label& probe = w.engine.scene().create("probe").add<Label>("Win the first stage of the campaign first");
    tr.changelang(3);
    w.engine.advanceFrames(1);
    EXPECT_EQ(probe.text(), "Önce kampanyanın ilk aşamasını kazan");
    // No language change follows this text, so the pass run with each frame has to translate it,
    // not the walk made at a switch.
    probe.setText("Level 40");
    w.engine.advanceFrames(1);
    EXPECT_EQ(probe.text(), "Seviye 40");
    tr.changelang(0);
    w.engine.advanceFrames(1);
    EXPECT_EQ(probe.text(), "Level 40");
}

}  // namespace
}  // namespace gm
