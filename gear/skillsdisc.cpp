/*
 * Fills the table of skill texts from the data file and answers lookups in it by kind, skill and
 * language. loadskills must run first, since skilltext returns an empty string while the table is
 * missing. The whole file is checked before the table is kept, so a lookup needs only the bounds
 * and language tests.
 */
#include "gear/skillsdisc.h"

namespace gm {

namespace {

constexpr int kEnglish = 0;
constexpr int kTurkish = 3;
// A kind without a skill of that number.
constexpr const char* kNoneEnglish = "None";
constexpr const char* kNoneTurkish = "Yok";

}  // namespace

void skillsdisc::loadskills(DataFiles& files) {
    const nlohmann::json& doc = files.load(kSkillFile);
    // Read once for each version of the file.
    skills_ = madeOnce<skilltexts>(doc, [&] {
        DataReader kinds = DataReader(kSkillFile, doc).at("kinds");
        if (!kinds.raw().is_array()) kinds.fail("expected a list of hero kinds");
        if (kinds.size() != kKinds)
            kinds.fail("expected " + std::to_string(kKinds) + " hero kinds, found " + std::to_string(kinds.size()));
        auto s = std::make_shared<skilltexts>();
        for (size_t k = 0; k < kinds.size(); ++k) {
            DataReader entry = kinds.at(k);
            // A kind's place in the list is its index in both language tables, so entry 7 must say
            // herokind 7; a swapped pair would give two heroes each other's texts.
            if (entry.at("herokind").integer() != static_cast<int>(k))
                entry.at("herokind").fail("expected hero kind " + std::to_string(k) + " (kinds in order)");
            auto read = [&](const char* language) {
                DataReader list = entry.at(language);
                if (!list.raw().is_array() || list.size() != 3) list.fail("expected the three skill texts");
                three texts;
                for (size_t i = 0; i < 3; ++i) {
                    texts[i] = list.at(i).text();
                    if (texts[i].empty()) list.at(i).fail("empty skill text");
                }
                return texts;
            };
            three en = read("en"), tr = read("tr");
            for (size_t i = 0; i < 3; ++i)
                if ((en[i] == kNoneEnglish) != (tr[i] == kNoneTurkish))
                    entry.at("tr").at(i).fail("\"Yok\" belongs exactly where the English text is \"None\"");
            s->english.push_back(std::move(en));
            s->turkish.push_back(std::move(tr));
        }
        return s;
    });
}

std::string skillsdisc::skilltext(int kind, int skill) const {
    if (!skills_ || !local || kind < 0 || kind >= kKinds) return {};
    const auto& into = local->into;
    // A list of seven elements or fewer has no language element, and English is used. `skill` is
    // not checked here; skill1, skill2 and skill3 pass 0, 1 and 2.
    const int language = into.size() > 7 ? into[7] : kEnglish;
    if (language == kEnglish) return skills_->english[kind][skill];
    if (language == kTurkish) return skills_->turkish[kind][skill];
    return {};
}

}  // namespace gm
