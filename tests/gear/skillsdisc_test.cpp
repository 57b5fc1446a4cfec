/*
 * Checks the skill texts from two sides. The fixture loads the catalogue through an engine and
 * asks for texts by kind, skill number and language. The last test writes small files of its own,
 * breaks one thing in each, and expects loadskills to throw a DataError that names the file and
 * the entry. Both sides rest on the same rule: a kind without a skill has "None" in English and
 * "Yok" in Turkish at the same place.
 */
#include "gear/skillsdisc.h"
#include "testpaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// Values for into[7], where the catalogue looks up the language; the other numbers tried below
// give empty texts.
constexpr int kEnglish = 0, kTurkish = 3;

class SkillTexts : public ::testing::Test {
protected:
    // The engine is built first because the scene, and so both components, come from it. The
    // language source is linked before any text is asked for.
    SkillTexts() : engine(options()) {
        Object& o = engine.scene().create("catalogue");
        local = &o.add<data1>();
        disc = &o.add<skillsdisc>();
        disc->local = local;
        disc->loadskills(engine.data());
    }
    // Static, because it runs while the engine member is still being constructed.
    static EngineOptions options() {
        EngineOptions opts;
        opts.dataDir = fs::path(test::scratchDir()) / "skillsdisc";
        return opts;
    }
    std::string skill(int language, int kind, int n) {
        // The language is set on every call and stays set afterwards, so a test can switch between
        // languages without restoring anything.
        local->into[7] = language;
        return n == 1 ? disc->skill1(kind) : n == 2 ? disc->skill2(kind) : disc->skill3(kind);
    }

    Engine engine;
    data1* local = nullptr;
    skillsdisc* disc = nullptr;
};

TEST_F(SkillTexts, AnswersTheKindsTextsInEnglishAndTurkish) {
    struct Row {
        int kind, skill;
        const char* english;
        const char* turkish;
    };
    // The comparison is exact, so a change of wording in the catalogue has to be repeated here.
    // The rows mix short texts, a missing skill, and long texts with commas, percent signs and
    // Turkish letters.
    const Row rows[] = {
        {0, 1, "Deal 70% of attack to an enemy", "Bir düşmana saldırının %70'ini ver"},
        {1, 1, "Deal 80% of attack to the last enemy", "Son düşmana saldırının %80'ini ver"},
        {0, 2, "None", "Yok"},
        {9, 2, "Stun the enemy for 1 turn", "Düşmanı 1 tur sersemlet"},
        {11, 3, "skill bar +15 at the start of the battle", "Savaşın başında beceri çubuğu +15"},
        {33, 1, "Deal 100% of attack to the first 4 enemies, Apollon recieves an addtional attack every 2 normal attacks",
         "İlk 4 düşmana saldırının %100'ünü ver, Apollon her 2 normal saldırıda bir ek saldırı yapar"},
        {50, 3, "On death, cast invincibility on all allies for 2 attacks and increase all allies skill bar by 100%",
         "Ölünce tüm müttefiklere 2 saldırılık dokunulmazlık ver ve tüm müttefiklerin beceri çubuğunu %100 artır"},
        {54, 2,
         "Deal 250% of attack to the last 3 enemies, if one of them dies cast the skill again, this attack ignores all "
         "effects",
         "Son 3 düşmana saldırının %250'sini ver, biri ölürse beceriyi yeniden kullan, bu saldırı tüm etkileri yok "
         "sayar"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(skill(kEnglish, r.kind, r.skill), r.english) << "kind " << r.kind << " skill " << r.skill;
        EXPECT_EQ(skill(kTurkish, r.kind, r.skill), r.turkish) << "kind " << r.kind << " skill " << r.skill;
    }
}

TEST_F(SkillTexts, NoneAndYokStandExactlyWhereAKindLacksTheSkill) {
    // Pairs of kind and skill number that have no skill, 32 of the 165. A kind may lack two: kind
    // 50 has only its third skill and kind 51 only its second.
    std::set<std::pair<int, int>> missing;
    for (int k = 0; k <= 4; ++k) missing.insert({k, 2}), missing.insert({k, 3});
    for (int k = 5; k <= 9; ++k) missing.insert({k, 3});
    for (int k : {40, 41, 43, 44, 45, 47, 50, 51, 52, 53}) missing.insert({k, 1});
    missing.insert({50, 2});
    for (int k : {42, 46, 48, 49, 51, 54}) missing.insert({k, 3});
    for (int k = 0; k < skillsdisc::kKinds; ++k)
        for (int s = 1; s <= 3; ++s) {
            const bool none = missing.count({k, s}) > 0;
            const std::string en = skill(kEnglish, k, s), tr = skill(kTurkish, k, s);
            // Compared as two booleans, so the test fails both when a marker is absent and when
            // one stands where a skill should be.
            EXPECT_EQ(en == "None", none) << "kind " << k << " skill " << s << ": " << en;
            EXPECT_EQ(tr == "Yok", none) << "kind " << k << " skill " << s << ": " << tr;
            EXPECT_FALSE(tr.empty()) << "kind " << k << " skill " << s;
        }
}

TEST_F(SkillTexts, EqualTextsOfDifferentKindsStaySeparate) {
    // Lookup goes by kind and not by text: these four share the first skill, yet the second skills
    // of 6 and 10 must differ.
    for (int k : {6, 10, 19, 30}) EXPECT_EQ(skill(kEnglish, k, 1), "Deal 100% of attack to an enemy") << k;
    EXPECT_NE(skill(kEnglish, 6, 2), skill(kEnglish, 10, 2));
}

TEST_F(SkillTexts, OtherKindsAndLanguagesGetEmptyTexts) {
    for (int s = 1; s <= 3; ++s) {
        // 55 is the first number past the last kind, 54.
        for (int k : {55, -1, 1000}) {
            EXPECT_EQ(skill(kEnglish, k, s), "") << k;
            EXPECT_EQ(skill(kTurkish, k, s), "") << k;
        }
        for (int language : {1, 2, 4, -1}) EXPECT_EQ(skill(language, 13, s), "") << language;
    }
    disc->local = nullptr;
    EXPECT_EQ(disc->skill1(13), "");
}

// A valid file of 55 kinds; each case breaks one thing.
nlohmann::json validFile() {
    nlohmann::json kinds = nlohmann::json::array();
    for (int k = 0; k < skillsdisc::kKinds; ++k)
        kinds.push_back({{"herokind", k}, {"en", {"Hit", "None", "Heal"}}, {"tr", {"Vur", "Yok", "İyileş"}}});
    return {{"kinds", kinds}};
}

TEST(SkillTextsFile, MalformedFilesNameTheFileAndEntry) {
    struct Case {
        std::function<void(nlohmann::json&)> breakIt;
        const char* entry;
    };
    // A null entry means the file must load. The last two cases break the pairing from both ends:
    // a Turkish skill name where English has "None", and "Yok" where English has "Hit". Swapping
    // kinds 3 and 4 keeps the count at 55, so the position itself must be checked.
    const Case cases[] = {
        {[](nlohmann::json&) {}, nullptr},
        {[](nlohmann::json& j) { j["kinds"].erase(54); }, "kinds: expected 55 hero kinds, found 54"},
        {[](nlohmann::json& j) { j = {{"heroes", j["kinds"]}}; }, "top level: missing \"kinds\""},
        {[](nlohmann::json& j) { std::swap(j["kinds"][3], j["kinds"][4]); }, "kinds[3].herokind: expected hero kind 3"},
        {[](nlohmann::json& j) { j["kinds"][7].erase("tr"); }, "kinds[7]: missing \"tr\""},
        {[](nlohmann::json& j) { j["kinds"][8]["en"].erase(2); }, "kinds[8].en: expected the three skill texts"},
        {[](nlohmann::json& j) { j["kinds"][9]["tr"][0] = ""; }, "kinds[9].tr[0]: empty skill text"},
        {[](nlohmann::json& j) { j["kinds"][9]["en"][2] = 3; }, "kinds[9].en[2]: expected a text"},
        {[](nlohmann::json& j) { j["kinds"][10]["tr"][1] = "Hiçbiri"; }, "kinds[10].tr[1]: \"Yok\" belongs"},
        {[](nlohmann::json& j) { j["kinds"][11]["tr"][0] = "Yok"; }, "kinds[11].tr[0]: \"Yok\" belongs"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A directory per case, so no case reads the file of another.
        const fs::path d = fs::path(test::scratchDir()) / "skillsdisc-bad" / std::to_string(i++);
        fs::create_directories(d);
        nlohmann::json j = validFile();
        c.breakIt(j);
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before loadskills reads it.
        std::ofstream(d / skillsdisc::kSkillFile) << j.dump();
        DataFiles files(d);
        skillsdisc disc;
        try {
            disc.loadskills(files);
            EXPECT_EQ(c.entry, nullptr) << "accepted a file with " << c.entry;
        } catch (const DataError& e) {
            const std::string msg = e.what();
            // Stops here for a valid file that was refused, since the search below may not be
            // given a null pointer.
            ASSERT_NE(c.entry, nullptr) << msg;
            // rfind with position 0 matches only at the start, so the message must begin with the
            // file name.
            EXPECT_EQ(msg.rfind("skilltexts.json: ", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.entry), std::string::npos) << msg;
        }
    }
}

}  // namespace
}  // namespace gm
