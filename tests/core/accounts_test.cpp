/*
 * Runs starts of the game in a StartWorld and checks sign-in, guest creation and the count of
 * failed sign-ins. A test first prepares the local file, the stored password or a database fault,
 * then open or reopen performs the start, and the result is read from the screen, the saved record
 * and the service data. The record carries the state between starts: into[2] counts failures and
 * into[3] holds the day of the month of a lock. into[0] of server() serves as the signed-in flag.
 */
#include "core/accounts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "core/ygettconstant.h"
#include "startworld.h"

namespace gm {
namespace {

using test::StartWorld;

TEST(Accounts, FirstStartMakesAGuestAndKeepsThePasswordOnlyInTheStorage) {
    StartWorld w;
    w.open();
    EXPECT_TRUE(w.shown("start/language"));
    ASSERT_EQ(w.server().into[0], 1);
    const std::string uid = w.uid();
    ASSERT_FALSE(uid.empty());

    const data1 file = w.stored();
    const std::string email = file.stringo.at(0);
    EXPECT_TRUE(std::regex_match(email, std::regex("[a-z0-9]{6,19}@guest\\.gravenmoor\\.invalid"))) << email;
    EXPECT_EQ(file.stringo.at(1), "");
    const std::string pass = w.password();
    // Name and password are drawn with one shared length, so the position of the @ is also the
    // expected size of the password.
    EXPECT_EQ(pass.size(), email.find('@'));
    EXPECT_EQ(w.file().find(pass), std::string::npos);
    EXPECT_EQ(w.get("emailpass/" + uid + "/email").text(), email);
    EXPECT_EQ(w.get("emailpass/" + uid).childCount(), 1u);
    // The service's own record must not hold the password either; its only child is the email.
    EXPECT_FALSE(w.get("emailpass/" + uid).json().find(pass) != std::string::npos);
    EXPECT_EQ(w.message(), "Login successful...");
    EXPECT_TRUE(w.shown("start/error"));
    w.run(2);
    EXPECT_FALSE(w.shown("start/error"));   // the message goes with its animation
    EXPECT_TRUE(w.acc().pass.empty());

    // The next start signs in with the stored account, without the language menu.
    w.reopen({2026, 3, 7, 10, 0, 0}, 0.001);
    // The start ran for just 0.001 seconds, so the caption is read while the sign-in is still
    // under way; the run after it lets the sign-in finish.
    EXPECT_EQ(w.loading(), "LOGGING IN...");
    w.run(1);
    EXPECT_FALSE(w.shown("start/language"));
    EXPECT_EQ(w.server().into[0], 1);
    EXPECT_EQ(w.uid(), uid);
}

TEST(Accounts, FileWithoutAnEmailMakesAGuestWithoutTheLanguageMenu) {
    StartWorld w;
    // The record has no stringo at all, yet into[7], the language, is 3 and must survive the
    // creation of the guest.
    w.localfile(R"({"into":[1,0,0,0,0,0,0,3]})");
    w.open(0.001);
    EXPECT_EQ(w.loading(), w.acc().yget->gettext(1095));
    EXPECT_FLOAT_EQ(w.engine().mixer().getFloat("music"), -80);
    w.run(1);
    EXPECT_FALSE(w.shown("start/language"));
    EXPECT_EQ(w.server().into[0], 1);
    EXPECT_NE(w.stored().stringo.at(0), "");
    EXPECT_EQ(w.stored().into[7], 3);
}

TEST(Accounts, GuestNamesAndPasswordsUseTheListWithoutItsLastEntry) {
    StartWorld w;
    // Creation keeps failing, so the loop below tests the drawing of names and passwords without
    // filling the database with accounts.
    w.accountsStore->injectFault("createAccount", {DbFault::Kind::Fail, 0, -1});
    w.open();
    accounts& acc = w.acc();
    // With this list only a and b may be drawn. A Z in a name or password would mean that the last
    // entry had come into range.
    acc.lista = "abZ";
    std::set<size_t> lengths;
    for (int i = 0; i < 300; ++i) {
        acc.guestquicklogin();
        const std::string name = acc.email.substr(0, acc.email.find('@'));
        ASSERT_EQ(acc.email.substr(name.size()), "@guest.gravenmoor.invalid");
        ASSERT_EQ(name.size(), acc.pass.size());
        ASSERT_GE(name.size(), 6u);
        ASSERT_LE(name.size(), 19u);
        ASSERT_EQ((name + acc.pass).find_first_not_of("ab"), std::string::npos) << name << " " << acc.pass;
        lengths.insert(name.size());
    }
    // If the 14 lengths are equally likely, the chance that 300 draws miss one is about 14 *
    // (13/14)^300, or 3e-9, so a failure here points to a changed range and not to bad luck.
    EXPECT_EQ(lengths.size(), 14u);   // every length 6..19 comes up
}

TEST(Accounts, FailedCreationStoresNothingAndSignsNobodyIn) {
    StartWorld w;
    w.accountsStore->injectFault("createAccount", {DbFault::Kind::Fail});
    w.open(3);
    // The caption stays at the creation step because the start does not get past the failure. The
    // email that was drawn must not reach the file, or the next start would try to sign in to an
    // account that does not exist.
    EXPECT_EQ(w.loading(), "CREATING DATA...");
    EXPECT_EQ(w.server().into[0], 0);
    EXPECT_EQ(w.password(), "");
    EXPECT_EQ(w.stored().stringo.at(0), "");
}

// The phone refuses to keep a password: no guest is made (its password would be lost), the
// start screen says so, and Login tries again once the phone keeps it.
TEST(Accounts, AGuestWhosePasswordThePhoneRefusesIsNotMade) {
    StartWorld w;
    // A directory takes the name of the temporary file for the password, so writing the secret
    // fails.
    const auto block = w.phone() / "credentials" / (std::string(data1::kPasswordKey) + ".secret.tmp");
    std::filesystem::create_directories(block);
    w.open(3);
    EXPECT_EQ(w.server().into[0], 0);
    EXPECT_EQ(w.uid(), "");
    EXPECT_EQ(w.password(), "");
    // Neither half of the account may stay behind: the email is absent from the credentials and
    // the record, and the service has no entry for it.
    EXPECT_EQ(data1::storedemail(w.engine().credentials()), "");
    EXPECT_EQ(w.stored().stringo.at(0), "");
    EXPECT_EQ(w.get("emailpass").childCount(), 0u);
    EXPECT_EQ(w.label("start/warning"),
              "This phone refused to store the password: no guest account was made. Tap Login to try again.");
    std::filesystem::remove_all(w.folder() / "credentials" / block.filename());
    w.tap("start/login");
    w.run(1);
    EXPECT_EQ(w.server().into[0], 1);
    EXPECT_FALSE(w.uid().empty());
    EXPECT_FALSE(w.password().empty());
    const std::string uid = w.uid();
    // Starting again proves that the retried guest was really kept: the same uid signs in.
    w.reopen(w.now);
    EXPECT_EQ(w.uid(), uid);
    EXPECT_EQ(w.server().into[0], 1);
}

// A phone whose stored account no longer signs in: every start is one failed sign-in.
class Lockout : public ::testing::Test {
protected:
    StartWorld w;
    void SetUp() override {
        w.account("player@mail.test", "right-password");
        stored(0, 0);
    }
    // Writes a record with the given failure count and lock day, then puts the wrong password
    // back. stored(13, 0) gives into = [0,0,13,0,1,0,0,0]. A test that wants the right password
    // must set it after this call, since the call overwrites it.
    void stored(int failures, int lockday) {
        w.localfile(R"({"into":[0,0,)" + std::to_string(failures) + "," + std::to_string(lockday) +
                    R"(,1,0,0,0],"stringo":["player@mail.test",""]})");
        w.storedpassword("wrong-password");
    }
};

TEST_F(Lockout, FifteenthFailureInARowLocksForThatDayOfTheMonth) {
    // The count starts at 13, so this start makes it 14 and shows only the error. The next start
    // is the 15th failure: it resets the count to 0 and stores 7, the day in the clock passed to
    // reopen.
    stored(13, 0);
    w.open();
    EXPECT_EQ(w.message(), "Error email or password is invalid");
    EXPECT_FALSE(w.shown("banlogin"));
    EXPECT_EQ(w.stored().into[2], 14);

    w.reopen({2026, 3, 7, 18, 0, 0});
    EXPECT_TRUE(w.shown("banlogin"));
    EXPECT_EQ(w.stored().into[2], 0);
    EXPECT_EQ(w.stored().into[3], 7);
    // A failed sign-in still offers the servers, but the lock screen covers them.
    EXPECT_EQ(w.loading(), "TAP TO START");
    w.sce().finisho();
    // Choosing server 2 without a sign-in repeats the error and leaves into[4] at the 1 it was
    // stored with.
    w.acc().serverset(2);
    EXPECT_EQ(w.message(), "Error email or password is invalid");
    EXPECT_EQ(w.local().into[4], 1);
}

TEST_F(Lockout, LockShowsOnEveryStartOnThatDayOfTheMonthUntilAnotherDay) {
    struct Case {
        UtcTime at;
        bool locked;
    };
    const Case cases[] = {
        {{2026, 3, 3, 23, 59, 59}, true},    // the same day
        {{2026, 4, 3, 8, 0, 0}, true},       // the same day of the next month
        {{2026, 3, 4, 0, 0, 0}, false},      // the next UTC day
    };
    for (const Case& c : cases) {
        // The trace number is month and day together: 303, 403 and 304 for the three cases.
        SCOPED_TRACE(c.at.month * 100 + c.at.day);
        // The record is written anew for each case, because the start before it may have cleared
        // the lock day.
        stored(0, 3);
        w.reopen(c.at);
        EXPECT_EQ(w.shown("banlogin"), c.locked);
        // The failure of this start saves the record: the lock day is kept or cleared.
        EXPECT_EQ(w.stored().into[3], c.locked ? 3 : 0);
    }
}

TEST_F(Lockout, RetriesCountButStartTheServiceReadOnlyOnce) {
    w.open();
    const int reads = w.client->reads["appdata"];
    // The open has already failed once, so 14 taps reach the 15th failure and the lock. The short
    // run after a tap lets that attempt fail before the next one begins.
    for (int i = 0; i < 14; ++i) {
        w.tap("start/login");
        w.run(0.1);
    }
    EXPECT_EQ(w.client->reads["appdata"], reads);
    EXPECT_TRUE(w.shown("banlogin"));
    EXPECT_EQ(w.local().into[2], 0);
    EXPECT_EQ(w.local().into[3], 7);
}

TEST_F(Lockout, SuccessfulSignInResetsTheCount) {
    stored(9, 0);
    // This must follow stored, which sets the wrong password.
    w.storedpassword("right-password");
    w.open();
    EXPECT_EQ(w.server().into[0], 1);
    EXPECT_EQ(w.stored().into[2], 0);
}

TEST(Accounts, StoredEmailWithoutPasswordIsRefusedWithoutCounting) {
    StartWorld w;
    w.localfile(R"({"into":[0,0,4,0,1,0,0,0],"stringo":["player@mail.test",""]})");
    w.open();
    EXPECT_EQ(w.message(), "Email and password cannot be empty");
    EXPECT_EQ(w.server().into[0], 0);
    // The empty password is turned away before it counts as a failed attempt, so the 4 from the
    // file is unchanged.
    EXPECT_EQ(w.local().into[2], 4);
}

TEST(Accounts, StaffMarkerFollowsTheStaffList) {
    StartWorld w;
    w.open();
    EXPECT_FALSE(w.shown("start/staff"));
    // The list changes after the first sign-in, so the test signs in again before it looks for the
    // marker. The player's uid stands second to show that the search goes past the first entry.
    w.acc().staff = {"someone-else", w.uid()};
    w.tap("start/login");
    w.run(0.5);
    EXPECT_TRUE(w.shown("start/staff"));
}

TEST(Accounts, OldFileWithAPasswordMovesItAndSignsIn) {
    StartWorld w;
    w.account("old@mail.test", "old-password");
    // This record still has the password in stringo[1]. The start must move it to the phone's
    // credentials and remove it from the file, and still sign in with it.
    w.localfile(R"({"floato":[],"into":[0,0,0,0,1,0,0,0],"stringo":["old@mail.test","old-password"]})");
    w.open();
    EXPECT_EQ(w.server().into[0], 1);
    EXPECT_EQ(w.file().find("old-password"), std::string::npos);
    EXPECT_EQ(w.password(), "old-password");
}

TEST(Accounts, SignOutClearsTheSignedInFlag) {
    StartWorld w;
    w.open();
    ASSERT_EQ(w.server().into[0], 1);
    // The settings panel is opened first, so that its button can be reached by the tap.
    w.find("settings")->setActive(true);
    w.tap("settings/signout");
    EXPECT_EQ(w.server().into[0], 0);
    EXPECT_EQ(w.engine().auth().currentUid(), "");
}

}  // namespace
}  // namespace gm
