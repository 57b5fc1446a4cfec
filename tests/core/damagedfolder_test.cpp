// A phone whose data folder was damaged: the account stored on it is never replaced, the
// player is told what happened, and the start screen always reaches a way on.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/console_screen.h"
#include "core/accounts.h"
#include "startworld.h"

namespace gm {
namespace {

namespace fs = std::filesystem;
using test::StartWorld;

constexpr const char* kMail = "player@mail.test";
constexpr const char* kPass = "right-password";
constexpr const char* kGood = R"({"floato":[],"into":[0,0,0,0,1,0,0,0],"stringo":["player@mail.test",""]})";

// A phone that has played with the account, then found as a case leaves it.
class DamagedFolder : public ::testing::Test {
public:
    StartWorld w;
    std::string uid;

    void SetUp() override {
        uid = w.account(kMail, kPass);
        w.localfile(kGood);
        w.storedpassword(kPass);
        w.open();
        ASSERT_EQ(w.uid(), uid);
    }
    CredentialStore creds() const { return CredentialStore(w.folder() / "credentials"); }
    // The copies of damaged files in the current data folder, by name.
    std::vector<std::string> copies() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(w.folder()))
            if (e.path().filename().string().rfind("local.damaged-", 0) == 0) out.push_back(e.path().filename());
        return out;
    }
    std::string text(const fs::path& p) const { return Device(p.parent_path(), "1").readFile(p.filename()).value_or("?"); }
    bool onscreen(const std::string& t) const { return readScreen(w.engine().scene()).showsText(t); }
    std::string screen() const { return readScreen(w.engine().scene()).text; }
};

TEST_F(DamagedFolder, AnUnreadableLocalIsSetAsideAndTheStoredAccountSignsIn) {
    struct Case {
        const char* name;
        std::string content;    // null: the file is removed
        bool removed = false;
    };
    const Case cases[] = {
        {"empty", ""},
        {"garbage", std::string("\x01\xff garbage \x00 !", 14)},
        {"truncated", std::string(kGood).substr(0, 30)},
        {"wrong types", R"({"into":"zero","stringo":[1,2]})"},
        {"not an object", "[1,2,3]"},
        {"removed", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.removed)
            fs::remove(w.folder() / data1::kFile);
        else
            w.localfile(c.content);
        w.reopen(w.now, 2);

        EXPECT_EQ(w.uid(), uid) << screen();
        EXPECT_EQ(w.server().into[0], 1);
        EXPECT_EQ(w.password(), kPass);
        EXPECT_EQ(w.stored().stringo.at(0), kMail);
        EXPECT_FALSE(w.shown("start/language"));
        EXPECT_FALSE(w.shown("start/signin"));
        EXPECT_TRUE(onscreen("Signing in with the account stored on this phone.")) << screen();
        if (c.removed) {
            EXPECT_TRUE(onscreen("settings file is missing")) << screen();
            EXPECT_TRUE(copies().empty());
        } else {
            ASSERT_EQ(copies().size(), 1u);
            const std::string copy = copies()[0];
            EXPECT_EQ(copy, "local.damaged-260307090502");
            EXPECT_EQ(text(w.folder() / copy), c.content);
            EXPECT_TRUE(onscreen("could not be read; it was kept as " + copy)) << screen();
        }
        EXPECT_TRUE(w.playable()) << screen();
    }
}

// Without the e-mail, or without the password, the phone cannot sign in by itself: the
// sign-in fields are the way on, and nothing stored is replaced meanwhile.
TEST_F(DamagedFolder, WhatCannotSignInByItselfAsksForTheMissingPart) {
    struct Case {
        const char* name;
        std::function<void(DamagedFolder&)> damage;
        const char* message;
        const char* prefilled;    // the e-mail field as shown
        const char* type;         // typed into the password field ("" leaves it empty)
    };
    const Case cases[] = {
        {"damaged file, password kept without its e-mail",
         [](DamagedFolder& t) {
             t.w.localfile("{");
             t.creds().remove(data1::kEmailKey);
         },
         "Enter the e-mail of your account below", "", ""},
        {"no password file",
         [](DamagedFolder& t) { t.creds().remove(data1::kPasswordKey); },
         "The password stored for player@mail.test is missing.", kMail, kPass},
        {"empty password file",
         [](DamagedFolder& t) { t.creds().put(data1::kPasswordKey, ""); },
         "The password stored for player@mail.test is missing.", kMail, kPass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.localfile(kGood);
        w.storedpassword(kPass);
        c.damage(*this);
        const std::string before = w.engine().credentials().get(data1::kPasswordKey).value_or("(none)");
        w.reopen(w.now, 10);

        // Within 10 s: a message, the fields, and the servers behind them.
        EXPECT_EQ(w.server().into[0], 0);
        EXPECT_TRUE(onscreen(c.message)) << screen();
        EXPECT_TRUE(w.shown("start/signin"));
        EXPECT_TRUE(w.comp<InputField>("start/signin/email").usable());
        EXPECT_EQ(w.comp<InputField>("start/signin/email").text(), c.prefilled);
        EXPECT_EQ(w.loading(), "TAP TO START");
        EXPECT_TRUE(onscreen("Please login first")) << screen();
        EXPECT_EQ(w.engine().credentials().get(data1::kPasswordKey).value_or("(none)"), before);

        if (std::string(c.prefilled).empty()) w.type("start/signin/email", kMail);
        if (*c.type) w.type("start/signin/password", c.type);
        w.tap("start/signin/ok");
        w.run(1);
        EXPECT_EQ(w.uid(), uid);
        EXPECT_EQ(w.server().into[0], 1);
        EXPECT_FALSE(w.shown("start/signin"));
        EXPECT_EQ(w.password(), kPass);
        EXPECT_EQ(data1::storedemail(w.engine().credentials()), kMail);
        EXPECT_EQ(w.stored().stringo.at(0), kMail);
        EXPECT_TRUE(w.playable()) << screen();
    }
}

TEST_F(DamagedFolder, AWrongPasswordInTheFieldsCountsAndReplacesNothing) {
    w.localfile("{");
    creds().remove(data1::kEmailKey);
    w.reopen(w.now, 2);
    w.type("start/signin/email", kMail);
    w.type("start/signin/password", "not-it");
    w.tap("start/signin/ok");
    w.run(1);
    EXPECT_EQ(w.message(), "Error email or password is invalid");
    EXPECT_EQ(w.local().into[2], 1);
    EXPECT_EQ(w.password(), kPass);
    EXPECT_TRUE(w.shown("start/signin"));
    // Nothing typed at all: refused before asking.
    w.type("start/signin/email", "");
    w.tap("start/signin/ok");
    EXPECT_EQ(w.message(), "Email and password cannot be empty");
}

// With nothing stored a damaged file still starts a guest, and says so.
TEST(DamagedFolderNoAccount, ADamagedFileWithNoStoredAccountMakesAGuest) {
    StartWorld w;
    w.localfile("{{{");
    w.open(2);
    EXPECT_EQ(w.server().into[0], 1);
    EXPECT_FALSE(w.password().empty());
    EXPECT_TRUE(readScreen(w.engine().scene()).showsText("A new guest account is made."));
    EXPECT_TRUE(w.engine().device().fileExists("local.damaged-260307090502"));
}

// A device id that cannot name a database child is replaced; play opens.
TEST(DeviceId, AnUnusableStoredIdIsReplacedAndPlayOpens) {
    const std::string cases[] = {".", "/", "a/b", std::string(769, 'a'), std::string("\xff\xfe\x01\x02", 4), "a.b", "x#"};
    for (const std::string& id : cases) {
        SCOPED_TRACE(id.size() > 20 ? id.substr(0, 20) + "..." : id);
        StartWorld w;
        w.phonefile("device-id", id);
        w.open(10);
        const std::string now = w.engine().device().deviceId();
        EXPECT_NE(now, id);
        EXPECT_EQ(now.size(), 32u);
        EXPECT_EQ(w.engine().device().readFile("device-id").value_or(""), now);
        EXPECT_TRUE(w.comp<Button>("start/play").usable());
        EXPECT_EQ(w.loading(), "TAP TO START");
    }
    // A usable id stays.
    StartWorld w;
    w.phonefile("device-id", "phone-7");
    w.open(2);
    EXPECT_EQ(w.engine().device().deviceId(), "phone-7");
}

}  // namespace
}  // namespace gm
