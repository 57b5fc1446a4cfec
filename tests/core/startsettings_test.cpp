// The start-up settings are scene data: a bad entry stops the start with a message
// naming the file and the entry.
#include <gtest/gtest.h>
#include "testpaths.h"

#include <filesystem>
#include <fstream>

#include "app/main_scene.h"
#include "platform/engine.h"
#include "platform/random.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// Each case builds the scene from its own copy of the real scene data with one piece of settings
// text swapped, and passes only if the DataError's message contains `entry`.
TEST(StartSettings, BadEntriesNameFileAndEntry) {
    struct Case {
        const char* from;
        const char* to;
        const char* entry;
    };
    // `from` has to match settings.json character for character, spaces included. The last case
    // closes `servers` as an empty list and moves its old entries under "x", so the text stays
    // valid JSON and only the empty list can be at fault.
    const Case cases[] = {
        {R"("lista": "abcdefghijklmnopqrstuvwxyz0123456789-")", R"("lista": "a")", "settings.json: lista"},
        {R"("lista": "abcdefghijklmnopqrstuvwxyz0123456789-")", R"("lista": "ab@c")", "settings.json: lista"},
        {R"("guestdomain": "guest.gravenmoor.invalid")", R"("guestdomain": "a@b")", "settings.json: guestdomain"},
        {R"("terms": "https://gravenmoor.invalid/terms")", R"("terms": "file:///etc/passwd")", "settings.json: links.terms"},
        {R"("version": 1)", R"("version": "1")", "settings.json: version"},
        {R"("servers": [)", R"("servers": [], "x": [)", "settings.json: servers"},
    };
    const fs::path dir = fs::temp_directory_path() / ("gm-settings-" + secure::text("0123456789abcdef", 12));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        // Starting from an empty folder drops the previous case's edit; fs::copy would also fail
        // on files that already exist.
        fs::remove_all(dir);
        fs::create_directories(dir / "scene");
        for (const auto& f : fs::directory_iterator(test::dataDir())) fs::copy(f.path(), dir / "scene" / f.path().filename(), fs::copy_options::recursive);
        std::stringstream text;
        text << std::ifstream(dir / "scene" / "settings.json").rdbuf();
        std::string s = text.str();
        const size_t at = s.find(c.from);
        // Without a match, `replace` below would throw std::out_of_range.
        ASSERT_NE(at, std::string::npos);
        s.replace(at, std::string(c.from).size(), c.to);
        std::ofstream(dir / "scene" / "settings.json") << s;

        EngineOptions o;
        o.dataDir = dir / "phone";
        o.sceneData = dir / "scene";
        Engine engine(o);
        try {
            buildMainScene(engine.scene());
            // A build that accepts the bad entry throws nothing, so it has to be failed here.
            ADD_FAILURE() << "no error";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.entry), std::string::npos) << e.what();
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gm
