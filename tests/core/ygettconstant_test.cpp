/*
 * Looks up texts by number and language, then checks how a bad texts.json is refused. The fixture
 * puts a data1 record and a ygettconstant on one object, links the second to the first and loads
 * the table; tests then pick the language through slot 7 of the record's list and call gettext.
 * The malformed-file test skips the fixture and runs load on small files of its own.
 */
#include "core/ygettconstant.h"
#include "testpaths.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

class TextTable : public ::testing::Test {
protected:
    TextTable() : engine(options()) {
        Object& o = engine.scene().create("texts");
        local = &o.add<data1>();
        texts = &o.add<ygettconstant>();
        texts->local = local;
        texts->load(engine.data());
    }
    // Static because it runs in the constructor's initializer list, before engine exists.
    static EngineOptions options() {
        EngineOptions opts;
        opts.dataDir = fs::path(test::scratchDir()) / "ygettconstant";
        return opts;
    }
    // The language stays set in the record after the call. Slot 7 must exist, so this can't be
    // used once a test has shortened the list.
    std::string in(int language, int n) {
        local->into[7] = language;
        return texts->gettext(n);
    }

    Engine engine;
    data1* local = nullptr;
    ygettconstant* texts = nullptr;
};

TEST_F(TextTable, LooksUpTextsInEnglishAndTurkish) {
    struct Row {
        int n;
        const char* english;
        const char* turkish;
    };
    // Numbers 30, 230 and 530 have English only and 100 has Turkish only: the other language
    // yields an empty text, not a fallback. Blanks at either end belong to the text and are
    // compared too.
    const Row rows[] = {
        {0, "GEMS", "mücevher"},
        {25, "Guild stones", "Klan Taşı"},
        {30, "DARK INGOT", ""},
        {100, "", "Klan Taşı"},
        {230, "Summon X-heroes", ""},
        {363, "On death, stun the attacker for 2 turns", "Ölünce saldırganı 2 tur sersemlet"},
        {461, "Heal Master", "Heal Master"},
        {504, "Tower", "Kule"},
        {505, "Tower", "Kule"},
        {530, "Events", ""},
        {999, "Health +", "Sağlık +"},
        {1000, "  free chances", "  ücretsiz hak"},
        {1005, "Rank  ", "derece"},
        {1006, "Lv. ", "seviye"},
        {1011, " from Server ", "sunucuda"},
        {1020, " Hours left and ", " kalan süre ve "},
        {1068, "Not enough diamonds", "Yeterli elmas yok"},
        {1072, "Not enough diamonds", "yeterli elmas yok"},
        {1139, "Summon a hero  ", "Bir kahraman çağır  "},
        {1146, "Explore journey: Cleared", "Yolculuğa çık: Tamamlandı"},
        {1173, "Not enough ores", "Yeterli cevher yok"},
        {1206, "Not enough Sun books", "Yeterli Güneş kitabı yok"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(in(ygettconstant::kEnglish, r.n), r.english) << "text " << r.n;
        EXPECT_EQ(in(ygettconstant::kTurkish, r.n), r.turkish) << "text " << r.n;
    }
}

TEST_F(TextTable, EveryNumberOfTheBlocksHasItsTexts) {
    int english = 0, turkish = 0, either = 0;
    for (int n = -5; n <= 1300; ++n) {
        const bool e = !in(ygettconstant::kEnglish, n).empty();
        const bool t = !in(ygettconstant::kTurkish, n).empty();
        english += e;
        turkish += t;
        either += e || t;
    }
    // 331 + 329 - 332 = 328 numbers have both languages, which leaves 3 with English only and 1
    // with Turkish only. Adding or dropping a text means updating these counts.
    EXPECT_EQ(english, 331);
    EXPECT_EQ(turkish, 329);
    EXPECT_EQ(either, 332);
}

TEST_F(TextTable, NumbersOutsideTheBlocksAreEmpty) {
    // Most of these sit right beside a number in use, such as 31 after 30 or 1207 after 1206, so a
    // block that reaches one too far shows up here.
    for (int n : {31, 99, 101, 199, 231, 299, 304, 309, 314, 364, 399, 404, 464, 499, 531, 998, 1147, 1172, 1207,
                  -1, INT_MIN, INT_MAX}) {
        EXPECT_EQ(in(ygettconstant::kEnglish, n), "") << "text " << n;
        EXPECT_EQ(in(ygettconstant::kTurkish, n), "") << "text " << n;
    }
}

TEST_F(TextTable, OtherLanguagesGetEmptyTexts) {
    // A language that is present but unsupported gives nothing, while a list too short to hold one
    // gives English.
    for (int language : {1, 2, 4, -1, 99})
        for (int n : {0, 25, 100, 1000, 1206}) EXPECT_EQ(in(language, n), "") << "language " << language;
}

TEST_F(TextTable, LanguageIsReadAtEveryCall) {
    EXPECT_EQ(in(ygettconstant::kEnglish, 1), "GOLD");
    local->into[7] = ygettconstant::kTurkish;
    EXPECT_EQ(texts->gettext(1), "altın");
    // A record from a file whose list stops before the language counts as English.
    local->into.resize(3);
    EXPECT_EQ(texts->gettext(1), "GOLD");
    // Reading past the end must not grow the record's list as a side effect.
    EXPECT_EQ(local->into.size(), 3u);
}

TEST_F(TextTable, WithoutTablesOrRecordEveryTextIsEmpty) {
    Object& o = engine.scene().create("bare");
    auto& bare = o.add<ygettconstant>();
    // This one has a record but was never loaded; the check after it has a loaded table but a null
    // record. Neither may throw.
    bare.local = local;
    EXPECT_EQ(bare.gettext(1), "");
    texts->local = nullptr;
    EXPECT_EQ(texts->gettext(1), "");
}

TEST(TextTableFile, MalformedFilesNameTheFileAndEntry) {
    struct Case {
        const char* content;
        const char* entry;
    };
    // The key must be the plain decimal form, so "007" is refused although it reads as 7. The
    // "12a" row follows a good entry, which shows that one bad entry fails the whole load.
    const Case cases[] = {
        {R"({"table": {}})", "top level: missing \"texts\""},
        {R"({"texts": [1, 2]})", "texts: expected numbered entries"},
        {R"({"texts": {"1": {"en": "GOLD"}, "12a": {"en": "x"}}})", "texts.12a: the key must be a text number"},
        {R"({"texts": {"007": {"en": "x"}}})", "texts.007: the key must be a text number"},
        {R"({"texts": {"-3": {"en": "x"}}})", "texts.-3: the key must be a text number"},
        {R"({"texts": {"5": "Transcend Book"}})", "texts.5: expected"},
        {R"({"texts": {"5": {"en": "Transcend Book", "de": "Buch"}}})", "texts.5: unknown language \"de\""},
        {R"({"texts": {"5": {}}})", "texts.5: no text in either language"},
        {R"({"texts": {"5": {"en": 5}}})", "texts.5.en: expected a text"},
        {R"({"texts": {"5": {"tr": null}}})", "texts.5.tr: expected a text"},
        {R"({"texts": {"5": {"en": "x"})", "malformed JSON"},
    };
    const fs::path dir = fs::path(test::scratchDir()) / "ygettconstant-bad";
    int i = 0;
    for (const Case& c : cases) {
        // A directory per case keeps one case from reading another's file.
        const fs::path d = dir / std::to_string(i++);
        fs::create_directories(d);
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before load opens it.
        std::ofstream(d / ygettconstant::kFile) << c.content;
        DataFiles files(d);
        ygettconstant texts;
        try {
            texts.load(files);
            ADD_FAILURE() << "accepted " << c.content;
        } catch (const DataError& e) {
            const std::string msg = e.what();
            // Searching backwards from position 0 can match only at the start, so this checks the
            // prefix.
            EXPECT_EQ(msg.rfind("texts.json: ", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.entry), std::string::npos) << msg;
        }
    }
}

}  // namespace
}  // namespace gm
