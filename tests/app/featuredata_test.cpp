// Feature files read once per version (the profile's, the new-player chain's, the
// milestones'): a bad one stops the start, naming file and entry.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "scenerefusal.h"

namespace gm {
namespace {

using J = nlohmann::json;

// Each case edits one value of a parsed feature file in place and gives a part of the refusal that
// edit must bring. With one change per case the message can be tied to its cause: a volume of 2
// lies above 0..1, so the text must name tracks[1].volume.
TEST(FeatureData, BadEntriesStopTheStart) {
    struct Case {
        const char* file;
        std::function<void(J&)> breakit;
        const char* says;
    } cases[] = {
        {"profile.json", [](J& j) { j["tracks"][1]["volume"] = 2; }, "profile.json: tracks[1].volume: must be 0..1"},
        {"profile.json", [](J& j) { j["titles"].erase(0); }, "profile.json: titles: needs one name per title (12)"},
        {"profile.json", [](J& j) { j["texts"]["close"] = 5; }, "profile.json: texts.close: expected a text"},
        {"newuser.json", [](J& j) { j["steps"][3]["goal"] = {{"source", "arena"}, {"value", 1}}; },
         "newuser.json: steps[3].goal.source: is not idle, power, level, tower or journey"},
        {"newuser.json", [](J& j) { j["steps"][2]["rewards"][0]["key"] = "nothing"; },
         "newuser.json: steps[2].rewards[0].key: is not a wallet counter"},
        {"milestone.json", [](J& j) { j["requirements"][2]["table"] = "reqidle"; },
         "milestone.json: requirements[2].table: must be reqduels"},
        {"milestone.json", [](J& j) { j["texts"]["tr"].erase(7); }, "milestone.json: texts.tr: needs 8 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // An empty string means the start went through with the edited file.
        const std::string refusal = test::mainSceneRefusal(c.file, c.breakit);
        // The text may stand anywhere in the refusal. An empty refusal never contains it, so an
        // accepted file fails here and prints "accepted".
        EXPECT_NE(refusal.find(c.says), std::string::npos) << (refusal.empty() ? "accepted" : refusal);
    }
}

}  // namespace
}  // namespace gm
