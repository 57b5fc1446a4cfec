// A battle can be followed in the terminal: each side under its heading, each unit with its
// name, level and its health and skill bars as the field draws them.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "app/console_screen.h"
#include "app/testworld.h"
#include "consolehub.h"

namespace gm {
namespace {

// The unit lines under a side's heading, up to the next line that is not a unit's.
std::vector<std::string> side(const std::string& text, const std::string& heading) {
    std::vector<std::string> out;
    const size_t at = text.find("\n  " + heading + "\n");
    if (at == std::string::npos) return out;
    std::istringstream rest(text.substr(at + heading.size() + 4));
    for (std::string line; std::getline(rest, line) && line.starts_with("    ");) out.push_back(line.substr(4));
    return out;
}

TEST(TerminalBattle, ShowsEachUnitsNameHealthAndSkillOnBothSides) {
    static const std::regex unit(R"((.+) Lv\. (\d+)  Health \[([#-]{10})\] (\d+)%  Skill \[([#-]{10})\] (\d+)%)");
    // Group 4: health, group 6: skill, in percent; -1 for a line that is no unit's.
    auto percent = [](const std::string& line, int group) {
        std::smatch m;
        return std::regex_match(line, m, unit) ? std::stoi(m[group]) : -1;
    };
    using Sides = std::pair<std::vector<std::string>, std::vector<std::string>>;
    const struct Moment {
        const char* name;
        std::function<bool(const Sides&)> reached;   // checked frame by frame
    } moments[] = {
        {"as the battle opens",
         [&](const Sides& s) {
             return s.first.size() == 1 && s.first[0] == "Igraine Lv. 150  Health [##########] 100%  Skill [----------] 0%" &&
                    s.second.size() == 1 && s.second[0] == "Fire Kitsune Lv. 2  Health [##########] 100%  Skill [----------] 0%";
         }},
        {"a hit lands and a skill bar fills",
         [&](const Sides& s) {
             bool hurt = false, charged = false;
             for (const auto* list : {&s.first, &s.second})
                 for (const std::string& l : *list) {
                     hurt = hurt || (percent(l, 4) >= 0 && percent(l, 4) < 100);
                     charged = charged || percent(l, 6) > 0;
                 }
             return hurt && charged;
         }},
    };
    TestWorld w;
    test::toHub(w);
    const Captions captions = Captions::forMainScene(w.engine());
    std::string out;
    ASSERT_EQ(test::runConsole(w, "tap \"BATTLE\"\n", "battle", out), 0) << out;
    std::string text;
    auto sides = [&] {
        text = readScreen(w.scene(), &captions).text;
        return Sides{side(text, "Your team"), side(text, "Enemies")};
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        EXPECT_TRUE(w.advanceUntil([&] { return m.reached(sides()); }, 15)) << text;
    }
}

}  // namespace
}  // namespace gm
