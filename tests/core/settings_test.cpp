/*
 * Exercises the settings screen: sound switches, binding and switching accounts, changing a
 * password or server, outside links, and opening and closing the screen. Tests type into fields
 * and tap controls, run the world briefly so that the account service can answer, then compare the
 * message line with the local record, its stored copy, the credential store and the signed-in
 * state. Many end with a reopen, since what matters is whether the next start can sign in with
 * what the phone has kept. Account changes and the login lock share the failure counter in
 * into[2].
 */
#include "core/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "startworld.h"

namespace gm {
namespace {

using test::StartWorld;

// Each test starts with a running start screen and the settings panel switched on directly; the
// controls that open it are tested separately under SettingsOpener.
class Settings : public ::testing::Test {
protected:
    StartWorld w;
    void SetUp() override { openpanel(); }
    void openpanel(double seconds = 1) {
        // Opens a world only if there is none yet, so a later call just switches the panel on
        // again.
        if (!w.world) w.open(seconds);
        w.find("settings")->setActive(true);
    }
    void type(const std::string& path, const std::string& text) { w.type(path, text); }
    std::string message() const { return w.label("settings/error/text"); }
    float mix(const char* name) const { return w.engine().mixer().getFloat(name); }
    // Fills both fields, taps the bind control and waits half a second, so message() afterwards
    // holds the result of this attempt.
    void bind(const std::string& email, const std::string& pass) {
        type("settings/account/email", email);
        type("settings/account/password", pass);
        w.tap("settings/bind/ok");
        w.run(0.5);
    }
};

TEST_F(Settings, SoundSwitchesSetTheMixerAndSurviveARestart) {
    struct Case {
        const char* control;
        float music, sfx;
        int musicoff, sfxoff;
        const char* shown[2];
    };
    // The rows build on each other: each tap starts from the state the row before it left. Music
    // off gives -80 and 1 in into[0]; the effects row then leaves music at -80 and sets into[1].
    // Turning back on restores music to -2 but effects to 0.
    const Case cases[] = {
        {"settings/musicon", -80, 0, 1, 0, {"settings/musicoff", "settings/sfxon"}},
        {"settings/sfxon", -80, -80, 1, 1, {"settings/musicoff", "settings/sfxoff"}},
        {"settings/musicoff", -2, -80, 0, 1, {"settings/musicon", "settings/sfxoff"}},
        {"settings/sfxoff", -2, 0, 0, 0, {"settings/musicon", "settings/sfxon"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        w.tap(c.control);
        EXPECT_FLOAT_EQ(mix("music"), c.music);
        EXPECT_FLOAT_EQ(mix("sfx"), c.sfx);
        EXPECT_EQ(w.stored().into[0], c.musicoff);
        EXPECT_EQ(w.stored().into[1], c.sfxoff);
        for (const char* s : c.shown) EXPECT_TRUE(w.shown(s)) << s;
        // A tapped switch gives way to its counterpart, so just one of each pair can be tapped.
        EXPECT_FALSE(w.shown(c.control));
    }
    // Music off is applied by the start screen, before any hub.
    w.tap("settings/musicon");
    // Runs for only a thousandth of a second, so the mixer has to be set right at the start.
    w.reopen(w.now, 0.001);
    EXPECT_FLOAT_EQ(mix("music"), -80);
    EXPECT_FLOAT_EQ(mix("sfx"), 0);
}

TEST_F(Settings, BindingNeedsMoreThanFiveCharactersAndASignedInPlayer) {
    const std::string guest = w.local().stringo[0];
    bind("me@mail.test", "12345");
    EXPECT_EQ(message(), "Email and password must be more than 5 characters");
    bind("a@b.c", "123456");
    EXPECT_EQ(message(), "Email and password must be more than 5 characters");
    EXPECT_EQ(w.local().stringo[0], guest);

    // Clearing the signed-in mark alone makes the same valid input fail. It is set again below to
    // show that nothing else stood in the way.
    w.server().into[0] = 0;
    bind("me@mail.test", "123456");
    EXPECT_EQ(message(), "You must be logged in to bind account");
    w.server().into[0] = 1;

    bind("me@mail.test", "123456");
    EXPECT_EQ(message(), "Account succesfully bound");
}

TEST_F(Settings, BoundAccountIsTheOneTheNextStartSignsInWith) {
    const std::string uid = w.uid();
    bind("me@mail.test", "my-secret");
    EXPECT_EQ(message(), "Account succesfully bound");
    EXPECT_FALSE(w.shown("settings/bind"));
    EXPECT_EQ(w.stored().stringo[0], "me@mail.test");
    EXPECT_EQ(w.password(), "my-secret");
    // The password belongs in the credential store only; the local file must not contain it.
    EXPECT_EQ(w.file().find("my-secret"), std::string::npos);
    EXPECT_EQ(w.get("emailpass/" + uid + "/email").text(), "me@mail.test");
    // A single child under the player's entry: the e-mail is recorded there and the password is
    // not.
    EXPECT_EQ(w.get("emailpass/" + uid).childCount(), 1u);

    w.reopen(w.now);
    EXPECT_EQ(w.server().into[0], 1);
    EXPECT_EQ(w.uid(), uid);
}

TEST_F(Settings, FailedPasswordChangeLeavesAWorkingAccountOnThePhone) {
    const std::string uid = w.uid();
    // Binding changes the e-mail first and the password second, so this fault leaves the account
    // half changed.
    w.accountsStore->injectFault("changePassword", {DbFault::Kind::Fail});
    bind("me@mail.test", "my-secret");
    EXPECT_EQ(message(), "Error password is invalid");
    // The e-mail change went through and is saved at once; the old password still holds.
    EXPECT_EQ(w.stored().stringo[0], "me@mail.test");
    EXPECT_TRUE(w.shown("settings/bind"));
    // Signing in again works only if the phone holds the new e-mail together with the old
    // password, which is the pair the account now has.
    w.reopen(w.now);
    EXPECT_EQ(w.server().into[0], 1);
    EXPECT_EQ(w.uid(), uid);
}

TEST_F(Settings, FailedEmailChangeCountsTowardTheLock) {
    w.account("taken@mail.test", "somebody");
    const std::string guest = w.local().stringo[0];
    // Starts just below the limit. The first failure makes 13 + 1 = 14 and only counts; the second
    // reaches 15, shows the lock screen, sets into[3] to 7 and resets the counter to 0.
    w.local().into[2] = 13;
    bind("taken@mail.test", "123456");
    EXPECT_EQ(message(), "Error email is invalid");
    EXPECT_EQ(w.stored().into[2], 14);
    EXPECT_EQ(w.local().stringo[0], guest);
    EXPECT_FALSE(w.shown("banlogin"));
    bind("taken@mail.test", "123456");
    EXPECT_TRUE(w.shown("banlogin"));
    EXPECT_EQ(w.stored().into[3], 7);
    EXPECT_EQ(w.stored().into[2], 0);
    // The lock screen covers the settings screen too.
    InputField& field = w.comp<InputField>("settings/account/email");
    EXPECT_FALSE(field.usable());
    EXPECT_FALSE(w.comp<Button>("settings/bind/ok").usable());
    field.setText("free@mail.test");
    // Calls bind directly, past the unusable button, with an address that is free. The e-mail
    // staying as it was shows that the lock also holds inside bind.
    w.sett().bind();
    w.run(0.5);
    EXPECT_EQ(w.local().stringo[0], guest);
}

TEST_F(Settings, PasswordChangeAlone) {
    // The e-mail field stays empty, so this control must not apply the length check that binding
    // makes on both fields.
    type("settings/account/password", "another-one");
    w.tap("settings/account/changepass");
    w.run(0.5);
    EXPECT_EQ(message(), "Account succesfully bound");
    EXPECT_EQ(w.password(), "another-one");
    w.reopen(w.now);
    EXPECT_EQ(w.server().into[0], 1);
}

TEST_F(Settings, SwitchingAccountsReloadsAndSignsInWithTheNewAccount) {
    const std::string other = w.account("other@mail.test", "other-pass");
    const std::string guest = w.uid();
    type("settings/switch/email", "other@mail.test");
    type("settings/switch/password", "other-pass");
    // Earlier failures are set so that the 0 expected below shows a successful switch clearing
    // them.
    w.local().into[2] = 3;
    w.tap("settings/switch/ok");
    w.run(1);
    EXPECT_NE(other, guest);
    EXPECT_EQ(w.uid(), other);
    EXPECT_EQ(w.server().into[0], 1);
    EXPECT_EQ(w.local().stringo[0], "other@mail.test");
    EXPECT_EQ(w.local().into[2], 0);
    EXPECT_EQ(w.password(), "other-pass");
    EXPECT_FALSE(w.shown("settings"));   // a new scene
    EXPECT_EQ(w.loading(), "TAP TO START");
}

TEST_F(Settings, RefusedSwitches) {
    struct Case {
        const char* email;
        const char* pass;
        const char* message;
        int failures;
    };
    w.account("other@mail.test", "other-pass");
    // Empty fields are refused without counting as failures. The wrong password and the unknown
    // e-mail each add one, giving 1 and then 2 because the rows share one world, and both get the
    // same message.
    const Case cases[] = {
        {"", "other-pass", "Email and password cannot be empty", 0},
        {"other@mail.test", "", "Email and password cannot be empty", 0},
        {"other@mail.test", "wrong-pass", "Error email or password is invalid", 1},
        {"nobody@mail.test", "other-pass", "Error email or password is invalid", 2},
    };
    const std::string guest = w.local().stringo[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        type("settings/switch/email", c.email);
        type("settings/switch/password", c.pass);
        w.tap("settings/switch/ok");
        w.run(0.5);
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(w.server().into[0], 0);
        EXPECT_EQ(w.stored().into[2], c.failures);
        EXPECT_EQ(w.local().stringo[0], guest);
        // A refused switch leaves the signed-in mark at 0 while the local e-mail stays the
        // guest's. The mark is set again so that the next row starts signed in.
        w.server().into[0] = 1;
    }
}

// A new password the phone refuses to store is not sent: the account and the phone stay as
// they were, and the next start signs in as before.
TEST(SettingsRefusal, ChangesWhosePasswordThePhoneRefusesChangeNothing) {
    struct Case {
        const char* name;
        const char* email;     // the field typed, with its row's control
        const char* password;
        const char* control;
    };
    const Case cases[] = {
        {"binding", "settings/account/email", "settings/account/password", "settings/bind/ok"},
        {"password change", nullptr, "settings/account/password", "settings/account/changepass"},
        {"account switch", "settings/switch/email", "settings/switch/password", "settings/switch/ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world per row, so that a change slipping through in one case cannot hide in the next.
        StartWorld w;
        w.account("other@mail.test", "other-pass");
        w.open();
        const std::string uid = w.uid();
        const std::string mail = w.local().stringo[0];
        const std::string pass = w.password();
        ASSERT_FALSE(uid.empty());
        // A folder standing under the temporary name used for saving the password makes the store
        // refuse the new one. The password saved earlier is untouched, so it can still be read and
        // used at the next start.
        std::filesystem::create_directories(w.folder() / "credentials" /
                                            (std::string(data1::kPasswordKey) + ".secret.tmp"));
        w.find("settings")->setActive(true);
        // The password change row has no e-mail field and skips this.
        if (c.email) w.type(c.email, "other@mail.test");
        w.type(c.password, "other-pass");
        w.tap(c.control);
        w.run(1);
        EXPECT_EQ(w.label("settings/error/text"), "This phone refused to store the password: nothing was changed.");
        // Account, stored password and stored e-mail are compared separately, because changing any
        // one of them alone would break the next sign-in, which the reopen below tries.
        EXPECT_EQ(w.uid(), uid);
        EXPECT_EQ(w.password(), pass);
        EXPECT_EQ(data1::storedemail(w.engine().credentials()), mail);
        EXPECT_EQ(w.local().stringo[0], mail);
        w.reopen(w.now);
        EXPECT_EQ(w.server().into[0], 1);
        EXPECT_EQ(w.uid(), uid);
    }
}

TEST_F(Settings, ChangingServerReloadsTheStartScreen) {
    // Raised while the start screen is already up, so a third server button can appear only after
    // the service data is read again.
    w.put("appdata/maxserverz", 3);
    w.tap("settings/server");
    // The player is signed out at the moment of the tap and signed in again once the reload has
    // run.
    EXPECT_EQ(w.server().into[0], 0);
    w.run(1);
    EXPECT_EQ(w.server().into[0], 1);
    EXPECT_TRUE(w.shown("start/servers/server3"));
}

TEST_F(Settings, OutsideLinksAndUserId) {
    for (const char* l : {"settings/links/community", "settings/links/terms", "settings/links/store"}) w.tap(l);
    // The device records the opened addresses, so the comparison covers their order as well as
    // their text.
    EXPECT_EQ(w.engine().device().opened(),
              (std::vector<std::string>{"https://gravenmoor.invalid/community", "https://gravenmoor.invalid/terms",
                                        "https://gravenmoor.invalid/store"}));
    w.run(0.1);
    EXPECT_EQ(w.label("settings/uid"), "User ID " + w.uid());
}

// The screen opens from the start screen and from the hub's profile bar, covers what is
// under it while it is up, and its close control gives it back.
TEST(SettingsOpener, OpensFromTheStartScreenAndTheHubAndCloses) {
    struct Case {
        const char* name;
        const char* opener;
        const char* under;     // a control of the screen below
    };
    const Case cases[] = {
        {"start screen", "start/settings", "start/login"},
        {"hub", "mainob/herochoice/idles/profile/settings", "mainob/openheroes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWorld w;
        w.open();
        if (std::string(c.name) == "hub") {
            // Gives the player a tutorial state before play is pressed, so that the press leads to
            // the hub.
            w.put("serverXs/server1/users/" + w.uid() + "/tutorailstate", 3);
            ASSERT_TRUE(w.playable());
            w.tap("start/play");
            ASSERT_TRUE(w.world->advanceUntil([&] { return w.shown("mainob"); }));
            w.run(0.5);
        }
        // Checked before opening as well, or a control that was never usable would pass for one
        // that the panel covers.
        ASSERT_TRUE(w.comp<Button>(c.under).usable());
        w.tap(c.opener);
        EXPECT_TRUE(w.shown("settings"));
        EXPECT_FALSE(w.comp<Button>(c.under).usable());
        // The opener is covered too, so a second tap cannot open the screen again on top of
        // itself.
        EXPECT_FALSE(w.comp<Button>(c.opener).usable());
        EXPECT_TRUE(w.comp<Button>("settings/musicon").usable());
        w.tap("settings/close");
        EXPECT_FALSE(w.shown("settings"));
        EXPECT_TRUE(w.comp<Button>(c.under).usable());
    }
}

// A phone that cannot sign in by itself reaches another account through the settings
// screen of the start screen.
TEST(SettingsOpener, ALockedOutPhoneSwitchesAccountFromTheStartScreen) {
    StartWorld w;
    const std::string other = w.account("other@mail.test", "other-password");
    // An e-mail with an empty password and nothing in the credential store: the phone has no way
    // to sign in by itself, and into[0] is still 0 after two seconds.
    w.localfile(R"({"into":[0,0,0,0,1,0,0,0],"stringo":["gone@mail.test",""]})");
    w.open(2);
    ASSERT_EQ(w.server().into[0], 0);
    w.tap("start/settings");
    w.type("settings/switch/email", "other@mail.test");
    w.type("settings/switch/password", "other-password");
    w.tap("settings/switch/ok");
    w.run(2);
    EXPECT_EQ(w.uid(), other);
    EXPECT_EQ(w.server().into[0], 1);
    EXPECT_FALSE(w.shown("settings"));
    EXPECT_EQ(w.password(), "other-password");
    // The switch has to end in a start screen ready to play, not merely in a signed-in account.
    EXPECT_TRUE(w.playable());
}

}  // namespace
}  // namespace gm
