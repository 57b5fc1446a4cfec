// The README's gallery: docs/screenshots.txt played by scripts/screens.sh makes every picture
// the README shows, and leaves the tree as it was unless asked to write into it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "programrun.h"
#include "testpaths.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// The data directory's parent serves as the tree's root, so dataDir() must not end in a slash:
// parent_path() of "x/data/" is "x/data", not "x".
fs::path root() { return fs::path(test::dataDir()).parent_path(); }

// A file that cannot be opened reads as an empty string, so a missing README shows up as too few
// pictures in the test.
std::string read(const fs::path& f) {
    std::stringstream s;
    s << std::ifstream(f).rdbuf();
    return s.str();
}

// The pictures the README shows from docs/screens/, in its <img> tags and ![...](...) links.
std::set<std::string> readmePictures() {
    const std::string readme = read(root() / "README.md");
    std::set<std::string> out;
    // Captures only the file name, a.png from src="docs/screens/a.png"; a picture in a subfolder
    // does not match, as the class has no slash.
    const std::regex img(R"((?:src="|\]\()docs/screens/([A-Za-z0-9_.-]+\.png))");
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), img); it != std::sregex_iterator(); ++it)
        out.insert((*it)[1]);
    return out;
}

std::map<std::string, fs::file_time_type> shippedPictures() {
    std::map<std::string, fs::file_time_type> out;
    std::error_code ec;
    // With ec a missing folder gives an empty map instead of throwing. Added, removed and
    // rewritten files all change the map.
    for (const auto& f : fs::directory_iterator(root() / "docs" / "screens", ec)) out[f.path().filename()] = f.last_write_time();
    return out;
}

TEST(Gallery, TheScriptMakesEveryPictureTheReadmeShowsWithoutTouchingTheTree) {
    const std::set<std::string> shown = readmePictures();
    EXPECT_GE(shown.size(), 16u) << "the README's gallery";
    for (const std::string& p : shown) EXPECT_TRUE(fs::exists(root() / "docs" / "screens" / p)) << p << " is not in docs/screens";
    const auto before = shippedPictures();

    std::string tmpl = (fs::temp_directory_path() / "gravenmoor-gallery-XXXXXX").string();
    // mkdtemp fills in the X's inside tmpl itself, so out is taken from it only afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path out = tmpl;
    const int rc = test::runProgram({{(root() / "scripts" / "screens.sh").string(), "--out", out.string()},
                                     {"GRAVENMOOR=" + test::binDir() + "/gravenmoor"},
                                     out / "log"});
    // EXPECT, not ASSERT, so a failed run still reaches the cleanup below.
    EXPECT_EQ(rc, 0) << read(out / "log");
    for (const std::string& p : shown) {
        const fs::path made = out / "screens" / p;
        // The exists() test comes first because file_size() throws on a missing file.
        EXPECT_TRUE(fs::exists(made) && fs::file_size(made) > 1000) << p << " was not made by docs/screenshots.txt";
    }
    EXPECT_EQ(shippedPictures(), before) << "the run changed docs/screens/";
    fs::remove_all(out);
}

}  // namespace
}  // namespace gm
