#pragma once
// The hero catalogue. It answers the three skill texts of every hero kind (normal attack,
// ultimate, passive) in the player's language for every screen that describes a hero.
// The texts are scene data (skilltexts.json).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/records.h"
#include "platform/datafiles.h"

namespace gm {

class skillsdisc : public Comp<skillsdisc> {
public:
    static constexpr const char* kSkillFile = "skilltexts.json";
    static constexpr int kKinds = 55;

    Ref<data1> local;   // the language is element 7 of `local->into`: 0 English, 3 Turkish

    // Reads and checks the skill texts; throws DataError naming the file and the entry.
    // Copies of the component share the texts.
    void loadskills(DataFiles& files);

    // The text of skill 1, 2 or 3 of `kind` (0..54) in the current language; empty for
    // another kind or language, and before the texts are loaded.
    std::string skill1(int kind) const { return skilltext(kind, 0); }
    std::string skill2(int kind) const { return skilltext(kind, 1); }
    std::string skill3(int kind) const { return skilltext(kind, 2); }

private:
    using three = std::array<std::string, 3>;
    struct skilltexts {
        std::vector<three> english, turkish;
    };
    std::string skilltext(int kind, int skill) const;
    std::shared_ptr<const skilltexts> skills_;
};

}  // namespace gm
