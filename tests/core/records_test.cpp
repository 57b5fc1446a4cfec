/*
 * Checks how data1 merges JSON, reads and writes its local file, and passes an old password on to
 * the credential store. The fixture gives a test a folder of its own that Device and
 * CredentialStore share, so a test can plant raw text, call the record, then compare record, file
 * and store. A missing or damaged file leaves the scene's values alone, while a readable one is
 * merged and its password taken out.
 */
#include "core/records.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "platform/device.h"
#include "platform/random.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

class LocalFile : public ::testing::Test {
protected:
    // Declared before device and creds, which are built from it: members initialise in declaration
    // order. TearDown deletes the whole folder, so nothing carries over to the next test.
    fs::path dir = fs::temp_directory_path() / ("gm-records-" + secure::text("abcdef0123456789", 12));
    Device device{dir, "1.0.0"};
    CredentialStore creds{dir / "credentials"};
    data1 local;

    void TearDown() override { fs::remove_all(dir); }
    void file(const std::string& text) { ASSERT_TRUE(device.writeFile(data1::kFile, text)); }
    std::string file() { return device.readFile(data1::kFile).value_or("<none>"); }
};

TEST_F(LocalFile, WritesTheThreeArraysInOrder) {
    local.into = {0, 1, 0, 0, 3, 1, 2, 0};
    ASSERT_TRUE(local.write(device));
    EXPECT_EQ(file(), R"({"floato":[],"into":[0,1,0,0,3,1,2,0],"stringo":["",""]})");
}

TEST_F(LocalFile, MergeReplacesPresentArraysWholeAndKeepsMissingOnes) {
    struct Case {
        const char* text;
        std::vector<int> into;
        std::vector<std::string> stringo;
    };
    // Eight zeros and two empty strings are what a new data1 holds, so these values in a row mean
    // "unchanged".
    const std::vector<int> scene(8, 0);
    const std::vector<std::string> none{"", ""};
    const Case cases[] = {
        {R"({"into":[1,0,0,0,2,0,0,3]})", {1, 0, 0, 0, 2, 0, 0, 3}, none},
        {R"({"into":[5,6]})", {5, 6}, none},                                // length too
        {R"({"stringo":["a@b.c",""]})", scene, {"a@b.c", ""}},
        {R"({})", scene, none},
        {R"({"into":"x"})", scene, none},                                   // bad member: nothing changes
        {R"({"into":[1],"stringo":[3]})", scene, none},
        {"not json", scene, none},
        {"[1,2]", scene, none},
        // Numbers beyond an entry are held at its limits, fractions cut; the rest still merges.
        {R"({"into":[3000000000,-3000000000,1e10,-1e300,2.5,4.0],"stringo":["a@b.c",""]})",
         {INT_MAX, INT_MIN, INT_MAX, INT_MIN, 2, 4}, {"a@b.c", ""}},
        {R"({"floato":[1e300],"into":[1]})", {1}, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new record per case, because a merge keeps arrays that the text lacks and would
        // otherwise show the previous case's values. With {"into":[1],"stringo":[3]} the number
        // among the strings rejects the whole text, so the valid into is dropped as well.
        data1 r;
        r.mergeJson(c.text);
        EXPECT_EQ(r.into, c.into);
        EXPECT_EQ(r.stringo, c.stringo);
    }
}

TEST_F(LocalFile, NoFileKeepsTheSceneValues) {
    local.into[7] = 3;
    EXPECT_EQ(local.read(device, creds), data1::readresult::missing);
    EXPECT_EQ(local.into[7], 3);
    EXPECT_FALSE(device.fileExists(data1::kFile));
}

TEST_F(LocalFile, OldPasswordMovesToTheStorageAtOnce) {
    file(R"({"floato":[],"into":[0,0,0,0,2,0,0,0],"stringo":["me@x.y","hunter22"]})");
    ASSERT_EQ(local.read(device, creds), data1::readresult::read);
    EXPECT_EQ(local.stringo[1], "");
    EXPECT_EQ(creds.get(data1::kPasswordKey).value_or(""), "hunter22");
    EXPECT_EQ(local.storedpassword(creds), "hunter22");
    EXPECT_EQ(file().find("hunter22"), std::string::npos);
    EXPECT_NE(file().find("me@x.y"), std::string::npos);
}

TEST_F(LocalFile, AnUnreadableFileIsMovedAsideAndEachCopyKept) {
    local.into[7] = 3;
    // Cut-off JSON, no text at all, and valid JSON that is not an object: all three count as
    // damaged.
    for (const char* damaged : {"{\"into\":", "", "[]"}) {
        file(damaged);
        std::string moved;
        // The same time stamp is passed on every round, which forces the name clash that the "-2"
        // and "-3" endings resolve.
        EXPECT_EQ(local.read(device, creds, "260307090502", &moved), data1::readresult::damaged);
        EXPECT_EQ(local.into[7], 3);
        EXPECT_FALSE(device.fileExists(data1::kFile));
        EXPECT_EQ(device.readFile(moved).value_or("?"), damaged);
    }
    // Copies of one second do not overwrite each other.
    for (const char* name : {"local.damaged-260307090502", "local.damaged-260307090502-2", "local.damaged-260307090502-3"})
        EXPECT_TRUE(device.fileExists(name)) << name;
    // The damaged file was moved rather than copied, so the next read finds none.
    EXPECT_EQ(local.read(device, creds), data1::readresult::missing);
}

TEST_F(LocalFile, PasswordIsNeverWrittenToTheFile) {
    local.stringo = {"me@x.y", "secret99"};
    ASSERT_TRUE(local.write(device));
    EXPECT_EQ(file().find("secret99"), std::string::npos);
}

TEST_F(LocalFile, RefusedStorageKeepsTheOldPasswordInsteadOfLosingIt) {
    // The storage folder cannot be made: a file stands in its place.
    std::ofstream(dir / "blocked") << "x";
    CredentialStore broken{dir / "blocked" / "credentials"};
    file(R"({"into":[0,0,0,0,1,0,0,0],"stringo":["me@x.y","hunter22"]})");
    ASSERT_EQ(local.read(device, broken), data1::readresult::read);
    EXPECT_EQ(local.stringo[1], "");
    EXPECT_EQ(local.storedpassword(broken), "hunter22");
    // The refused password is still held by the record, and write puts it back in the file. A
    // password set directly in stringo[1] is left out instead, as the test above shows.
    ASSERT_TRUE(local.write(device));
    EXPECT_NE(file().find("hunter22"), std::string::npos);

    // Once a password is stored, the file stops carrying the old one.
    ASSERT_TRUE(local.storepassword(creds, "newpass1"));
    ASSERT_TRUE(local.write(device));
    EXPECT_EQ(file().find("hunter22"), std::string::npos);
    EXPECT_EQ(local.storedpassword(creds), "newpass1");
}

TEST_F(LocalFile, ShortArraysFromAFileGrowOnAccess) {
    file(R"({"into":[1],"stringo":[]})");
    ASSERT_EQ(local.read(device, creds), data1::readresult::read);
    EXPECT_EQ(local.i(7), 0);
    EXPECT_EQ(local.s(0), "");
    // Access to index 7 has stretched the one-entry array to 7 + 1 = 8 entries, and the value read
    // from the file stays in front.
    EXPECT_EQ(local.into.size(), 8u);
    EXPECT_EQ(local.into[0], 1);
}

}  // namespace
}  // namespace gm
