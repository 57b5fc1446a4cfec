/*
 * Checks what is kept on disk: the device id, plain files, credentials, and the JSON data files
 * with their cache. The tests share a fixture that makes a new temporary folder for each of them,
 * and they prove persistence by building a second object on the same folder. For data files,
 * DataFiles loads and caches the document, and DataReader then walks it by key and index, carrying
 * along the way it took so that an error can name the exact entry.
 */
#include "platform/device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/datafiles.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters inside the buffer it is given, so the name is
        // final only after the call and is copied to dir after that.
        std::string tmpl = (fs::temp_directory_path() / "gm-device-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    // Returns the permission bits alone, without the file type. If stat fails, the zeroed struct
    // gives 0, which matches neither mode the tests expect.
    static unsigned mode(const fs::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_mode & 0777;
    }
    fs::path dir;
};

TEST_F(DeviceTest, TheDeviceIdIsGeneratedOnceAndKept) {
    std::string id;
    {
        // The first Device is gone before the second is built, so an equal id must have come from
        // the folder and not from memory.
        Device d(dir / "app", "1.0");
        id = d.deviceId();
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(d.deviceId(), id);
    }
    Device again(dir / "app", "1.0");
    EXPECT_EQ(again.deviceId(), id);
    Device other(dir / "other", "1.0");
    EXPECT_NE(other.deviceId(), id);
}

TEST_F(DeviceTest, FilesAreReplacedWhole) {
    Device d(dir, "1.0");
    EXPECT_FALSE(d.fileExists("local"));
    EXPECT_FALSE(d.readFile("local"));
    ASSERT_TRUE(d.writeFile("local", "a long first version"));
    // The second text is shorter on purpose: overwriting in place without cutting the file would
    // leave the tail of the first.
    ASSERT_TRUE(d.writeFile("local", "short"));
    EXPECT_EQ(d.readFile("local").value(), "short");
    // No temporary file may stay behind after a successful write.
    EXPECT_FALSE(fs::exists(dir / "local.tmp"));
}

// Only http and https open, and a space, a quote or an empty text is refused. Shell characters
// such as $( and ; are allowed.
TEST_F(DeviceTest, OnlyWebAddressesOpen) {
    Device d(dir, "1.0");
    struct Case {
        const char* url;
        bool opens;
    };
    for (const Case& c : {Case{"https://example.org/terms", true}, Case{"http://example.org", true},
                          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                          Case{"https://x.org/a b", false}, Case{"https://x.org/$(id);x", true},
                          Case{"https://x.org/'quoted'", false}, Case{"", false}}) {
        EXPECT_EQ(d.openUrl(c.url), c.opens) << c.url;
    }
    // Opened without a shell: the odd address is handed over as one argument, not run.
    EXPECT_EQ(d.opened().size(), 3u);
}

TEST_F(DeviceTest, SecretsLiveInAPrivateFolderApartFromOtherFiles) {
    CredentialStore creds(dir / "credentials");
    EXPECT_FALSE(creds.get("account-password"));
    ASSERT_TRUE(creds.put("account-password", "s3cret"));
    EXPECT_EQ(creds.get("account-password").value(), "s3cret");
    EXPECT_EQ(mode(dir / "credentials"), 0700u);
    // Looks at whatever files the folder holds, so the test does not depend on how a key becomes a
    // file name.
    for (auto& e : fs::directory_iterator(dir / "credentials")) EXPECT_EQ(mode(e.path()), 0600u) << e.path();
    ASSERT_TRUE(creds.put("account-password", "other"));
    EXPECT_EQ(creds.get("account-password").value(), "other");
    // A key cannot reach outside the folder.
    ASSERT_TRUE(creds.put("../escape", "x"));
    // This is where the file would land if the key were used as a path unchanged. The key still
    // works as a name, since get finds the value under it.
    EXPECT_FALSE(fs::exists(dir / "escape.secret"));
    EXPECT_EQ(creds.get("../escape").value(), "x");
    EXPECT_TRUE(creds.remove("account-password"));
    EXPECT_FALSE(creds.get("account-password"));
}

TEST_F(DeviceTest, DataFilesNameTheFileAndEntryOfAProblem) {
    // The file opens with a comment line, so loading has to accept comments. Its second cost is a
    // text, for the type error below.
    std::ofstream(dir / "prices.json") << "// prices shown on the buttons\n{\"shop\": [{\"cost\": 5}, {\"cost\": \"x\"}]}";
    std::ofstream(dir / "broken.json") << "{\"a\": ";
    DataFiles files(dir);
    DataReader r("prices.json", files.load("prices.json"));
    EXPECT_EQ(r.at("shop").at(0).at("cost").integer(), 5);
    // Returns the DataError's text, or "no error" when nothing is thrown, so a missing error fails
    // the comparison with a readable value. Other exceptions pass through and fail the test.
    auto message = [&](auto f) {
        try {
            f();
        } catch (const DataError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // Indexes count from 0, so shop[1] is the second entry.
    EXPECT_EQ(message([&] { r.at("shop").at(1).at("cost").integer(); }),
              "prices.json: shop[1].cost: expected an integer");
    EXPECT_EQ(message([&] { r.at("shop").at(2); }), "prices.json: shop: missing element 2");
    EXPECT_EQ(message([&] { r.at("tax"); }), "prices.json: top level: missing \"tax\"");
    // rfind with position 0 tests for a prefix, which leaves the parser's own detail after it
    // open.
    EXPECT_EQ(message([&] { files.load("broken.json"); }).rfind("broken.json: malformed JSON", 0), 0u);
    EXPECT_EQ(message([&] { files.load("absent.json"); }).rfind("absent.json: cannot be read", 0), 0u);
}

}  // namespace
}  // namespace gm

namespace gm {
namespace {

// The process keeps what it parsed; a file that changed on disk must still be read anew.
TEST_F(DeviceTest, DataFilesReadAChangedFileAnew) {
    const fs::path file = dir / "prices.json";
    // Builds a new DataFiles on every call, so only a cache shared across the process could return
    // an old value.
    auto cost = [&] { return DataReader("prices.json", DataFiles(dir).load("prices.json")).at("cost").integer(); };
    std::ofstream(file) << "{\"cost\": 1}";
    EXPECT_EQ(cost(), 1);
    // Rewritten at once with the same size: its times may not have moved.
    std::ofstream(file) << "{\"cost\": 2}";
    EXPECT_EQ(cost(), 2);
    // Rewritten with the same size and its time put back: still told apart.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(file, old);
    EXPECT_EQ(cost(), 2);
    std::ofstream(file) << "{\"cost\": 3}";
    // The file now has the size and the time it had when it held 2, so a cache that compared just
    // those two would still answer 2.
    fs::last_write_time(file, old);
    EXPECT_EQ(cost(), 3);
    std::ofstream(file) << "{\"cost\": ";
    // A broken file must throw, even though an earlier good version was parsed.
    EXPECT_THROW(cost(), DataError);
    // A copy elsewhere reads as its original.
    std::ofstream(file) << "{\"cost\": 4}";
    fs::create_directory(dir / "copy");
    fs::copy(file, dir / "copy" / "prices.json");
    // Compares addresses, not values: both folders must hand out the very same parsed document.
    EXPECT_EQ(&DataFiles(dir).load("prices.json"), &DataFiles(dir / "copy").load("prices.json"));
}

TEST_F(DeviceTest, DataReadersBelowAnEntryNameTheWholeWay) {
    const auto j = nlohmann::json::parse(R"({"a": {"b": [1, {"c": "x"}]}, "d": []})");
    auto message = [](auto f) {
        try {
            f();
        } catch (const DataError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    const DataReader top("t.json", j);
    // Starts partway down a document, with the way so far given as text. Later steps are added to
    // it, so b and then 0 read as lists[3].b[0].
    const DataReader inner("t.json", j.at("a"), "lists[3]");
    EXPECT_EQ(message([&] { top.at("a").at("b").at(1).at("c").integer(); }), "t.json: a.b[1].c: expected an integer");
    EXPECT_EQ(message([&] { top.at("d").at(0); }), "t.json: d: missing element 0");
    EXPECT_EQ(message([&] { inner.at("b").at(0).text(); }), "t.json: lists[3].b[0]: expected a text");
    EXPECT_EQ(message([&] { inner.at("z"); }), "t.json: lists[3]: missing \"z\"");
    // entry() gives the way without the file name that the error messages put in front.
    EXPECT_EQ(top.at("a").at("b").at(1).entry(), "a.b[1]");
}

}  // namespace
}  // namespace gm
