/*
 * Drives the start screen through a StartWorld: server choice, full servers, language, version and
 * maintenance notices, ban check and the step into the game. Database values and the local file
 * are set first, then open or reopen loads the scene, because the screen picks them up while
 * starting. Results are read from labels, visible objects, the record in memory and its stored
 * copy. The loading line serves as the state indicator: "TAP TO START" means the player can press,
 * "Loading..." that the press was accepted.
 */
#include "core/scenetransition.h"

#include <gtest/gtest.h>

#include "core/checko.h"
#include "startworld.h"

namespace gm {
namespace {

using test::StartWorld;

// Holds one world per test; a test that needs several starts calls reopen on it after changing the
// data.
class StartScreen : public ::testing::Test {
protected:
    StartWorld w;
    // Returns the numbers of the visible server buttons in ascending order. The scene's server
    // buttons are numbered from 1, hence the loop from 1 to 8.
    std::vector<int> buttons() const {
        std::vector<int> out;
        for (int i = 1; i <= 8; ++i)
            if (w.shown("start/servers/server" + std::to_string(i))) out.push_back(i);
        return out;
    }
    std::vector<int> badges() const {
        std::vector<int> out;
        for (int i = 1; i <= 8; ++i)
            if (w.shown("start/servers/server" + std::to_string(i) + "/new")) out.push_back(i);
        return out;
    }
    // Plays on server q and returns the loading line afterwards.
    std::string play(int q) {
        w.tap("start/servers/server" + std::to_string(q));
        w.sce().finisho();
        w.run(0.2);
        return w.loading();
    }
};

TEST_F(StartScreen, NewestServerIsPreselectedAndSaved) {
    w.put("appdata/maxserverz", 5);
    w.open();
    EXPECT_EQ(buttons(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(badges(), (std::vector<int>{5}));
    // into[4] is the chosen server. It is compared in memory and in the stored copy, since the
    // preselection has to be saved without a tap.
    EXPECT_EQ(w.local().into[4], 5);
    EXPECT_EQ(w.stored().into[4], 5);
    EXPECT_EQ(w.label("start/servername"), "Server 5");
    EXPECT_EQ(w.loading(), "TAP TO START");
    EXPECT_TRUE(w.comp<Button>("start/play").interactable);
    EXPECT_EQ(w.comp<Image>("start/play").sprite, "play-ready");
}

TEST_F(StartScreen, StoredServerAboveTheOfferIsLoweredToTheNewest) {
    struct Case {
        int stored, offered, chosen;
    };
    // A stored server from 1 up to the offer is kept: 2 of 5 stays 2. With 7 stored and 4 offered
    // the choice drops to 4, and 0 or -2 is no server, so the newest, 3, is taken. An offer of 20
    // shows min(20, 8) = 8 buttons and leaves the stored 3 alone.
    const Case cases[] = {{2, 5, 2}, {7, 4, 4}, {0, 3, 3}, {-2, 3, 3}, {3, 20, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored * 100 + c.offered);
        w.put("appdata/maxserverz", c.offered);
        w.localfile(R"({"into":[0,0,0,0,)" + std::to_string(c.stored) + ",0,0,0]}");
        w.reopen(w.now);
        EXPECT_EQ(w.local().into[4], c.chosen);
        EXPECT_EQ(w.stored().into[4], c.chosen);
        // More servers than buttons: only those with a button are offered.
        EXPECT_EQ(buttons().size(), static_cast<size_t>(std::min(c.offered, 8)));
    }
}

TEST_F(StartScreen, FullServerRefusesNewPlayersAndLetsReturningPlayersIn) {
    w.put("appdata/maxserverz", 4);
    w.put("appdata/server3", true);
    w.open();
    EXPECT_TRUE(w.shown("start/servers/server3/full"));
    EXPECT_EQ(w.label("start/servers/server3/full"), "Full");
    EXPECT_FALSE(w.shown("start/servers/server2/full"));

    // The press is refused and the line returns to its ready state, but the tapped server stays
    // selected.
    EXPECT_EQ(play(3), "TAP TO START");
    EXPECT_EQ(w.message(), "Server is full, please choose another server");
    EXPECT_EQ(w.local().into[4], 3);

    // A tutorial state under the player's id on that server is what marks a returning player, so
    // the same press now goes through although the server is still full.
    w.put("serverXs/server3/users/" + w.uid() + "/tutorailstate", 3);
    EXPECT_EQ(play(3), "Loading...");
    EXPECT_EQ(w.server().stringo[1], "server3");
}

TEST_F(StartScreen, FullMarkAndMessageFollowTheLanguage) {
    struct Case {
        int lang;
        const char* full;
        const char* message;
    };
    const Case cases[] = {
        {0, "Full", "Server is full, please choose another server"},
        {3, "Dolu", "Sunucu dolu, lütfen başka bir sunucu seçin"},
        {7, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        w.put("appdata/server1", 1);
        w.localfile(R"({"into":[0,0,0,0,1,0,0,)" + std::to_string(c.lang) + "]}");
        w.reopen(w.now);
        EXPECT_EQ(w.label("start/servers/server1/full"), c.full);
        EXPECT_EQ(w.sce().ygetz(0), c.message);
        EXPECT_EQ(w.sce().ygetz(2), "");
    }
}

TEST_F(StartScreen, AnUnusableServerCountOffersOneServer) {
    // Zero, negative, text, fraction and boolean all fall back to one server, so the player can
    // still start.
    for (const Json& count : {Json(0), Json(-3), Json("many"), Json(2.5), Json(true)}) {
        SCOPED_TRACE(count.dump());
        w.put("appdata/maxserverz", count);
        w.reopen(w.now, 2);
        // One read per start: an unusable count is accepted as an answer and does not trigger a
        // retry.
        EXPECT_EQ(w.client->reads["appdata"], 1);
        EXPECT_EQ(buttons(), (std::vector<int>{1}));
        EXPECT_EQ(w.local().into[4], 1);
        EXPECT_EQ(w.loading(), "TAP TO START");
        EXPECT_TRUE(w.comp<Button>("start/play").usable());
    }
}

TEST_F(StartScreen, FailedServiceReadWaitsWithoutServers) {
    w.db->injectFault("appdata", {DbFault::Kind::Fail, 0, -1});
    w.open(3);
    // Unlike an unusable count, a failed read gives no fallback server: after three seconds the
    // screen still waits and play stays disabled.
    EXPECT_EQ(w.loading(), "GETTING DATA...");
    EXPECT_TRUE(buttons().empty());
    EXPECT_FALSE(w.comp<Button>("start/play").interactable);
}

TEST_F(StartScreen, RequiredVersionAndMaintenance) {
    const int version = 1;   // data/settings.json
    struct Case {
        Json versionz, state;
        bool update, maintenance;
    };
    // Only a required version above the app's own asks for an update: 0 and 1 pass, 2 does not.
    // State 1 alone brings up maintenance; 2 does not.
    const Case cases[] = {
        {version - 1, 0, false, false},
        {version, nullptr, false, false},
        {version + 1, nullptr, true, false},
        {nullptr, 1, false, true},
        {nullptr, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.versionz.dump() + " " + c.state.dump());
        w.put("appdata/versionz", c.versionz);
        w.put("appdata/state", c.state);
        w.reopen(w.now);
        EXPECT_EQ(w.shown("update"), c.update);
        EXPECT_EQ(w.shown("maintenance"), c.maintenance);
    }
}

TEST_F(StartScreen, LanguageChoosesNoticeAndNews) {
    w.put("appdata/maint-en", "Back at noon");
    w.put("appdata/maint-kr", "Öğlen dönüyoruz");
    w.put("appdata/news-en", "New heroes");
    w.put("appdata/news-kr", "Yeni kahramanlar");
    struct Case {
        int stored, lang;
        const char* news;
        const char* notice;
    };
    // Stored languages 1, 2 and 4 are turned into 0 and show the English texts, while 3 selects
    // the "-kr" entries. Language 7 is kept as stored but has no texts, so its news panel is
    // neither shown nor animated.
    const Case cases[] = {
        {0, 0, "New heroes", "Back at noon"},
        {1, 0, "New heroes", "Back at noon"},
        {2, 0, "New heroes", "Back at noon"},
        {4, 0, "New heroes", "Back at noon"},
        {3, 3, "Yeni kahramanlar", "Öğlen dönüyoruz"},
        {7, 7, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        w.localfile(R"({"into":[0,0,0,0,1,0,0,)" + std::to_string(c.stored) + "]}");
        w.reopen(w.now);
        EXPECT_EQ(w.local().into[7], c.lang);
        EXPECT_EQ(w.label("start/news/text"), c.news);
        EXPECT_EQ(w.comp<checko>("mainob/checko").showm->text(), c.notice);
        // True when the expected news has a first character, that is, when it is not empty.
        EXPECT_EQ(w.comp<Animation>("start/news").isPlaying(), *c.news != 0);
        EXPECT_EQ(w.shown("start/news"), *c.news != 0);
    }
}

TEST_F(StartScreen, BanCheckHidesThePlayBlockerOnlyForAKnownCleanDevice) {
    w.open();
    EXPECT_FALSE(w.shown("start/blocker"));

    w.put("ban/" + w.engine().device().deviceId(), true);
    w.reopen(w.now);
    EXPECT_TRUE(w.shown("start/blocker"));
    // Calling finisho directly passes by the blocker that covers the button; a banned device must
    // still get no further.
    w.sce().finisho();
    w.run(0.5);
    EXPECT_EQ(w.loading(), "TAP TO START");
    EXPECT_FALSE(w.shown("mainob"));

    w.put("ban/" + w.engine().device().deviceId(), nullptr);
    // The ban entry is cleared, but the read fails, so the device's state is unknown and the
    // blocker has to stay.
    w.db->injectFault("ban", {DbFault::Kind::Fail});
    w.reopen(w.now);
    EXPECT_TRUE(w.shown("start/blocker"));
}

TEST_F(StartScreen, PlayNeedsASignedInPlayer) {
    // Without an account the start stops at "CREATING DATA...", and pressing play has to answer
    // with a message instead of loading.
    w.accountsStore->injectFault("createAccount", {DbFault::Kind::Fail});
    w.open();
    EXPECT_EQ(w.loading(), "CREATING DATA...");
    w.sce().finisho();
    EXPECT_EQ(w.message(), "Please login first");
}

TEST_F(StartScreen, TestServerTakesEveryPlayToServer100) {
    w.put("appdata/maxserverz", 3);
    w.open();
    // Switched on after the start, so the press itself must look at this object. Server 2 is
    // tapped, yet the player ends up on server100.
    w.find("start/testserver")->setActive(true);
    EXPECT_EQ(play(2), "Loading...");
    EXPECT_EQ(w.server().stringo[1], "server100");
}

TEST_F(StartScreen, FailedTutorialReadLetsThePlayerPressAgain) {
    w.open();
    w.db->injectFault("serverXs", {DbFault::Kind::Fail});
    // The first press meets the failed read and returns to the ready line; the second finds the
    // read working again. A failure must not leave the screen stuck in its checking state.
    EXPECT_EQ(play(1), "TAP TO START");
    EXPECT_EQ(play(1), "Loading...");
}

TEST_F(StartScreen, PlayHandsOverToTheHubLoadOnce) {
    w.open();
    // The one-second delay keeps the first check open while the second press arrives, and the
    // two-second run outlasts it.
    w.db->injectFault("serverXs/server1/users", {DbFault::Kind::Delay, 1});
    w.sce().finisho();
    w.sce().finisho();   // a second tap while the first is checked
    w.run(2);
    EXPECT_EQ(w.loading(), "Loading...");
    // One check of the record, so one hub load.
    EXPECT_EQ(w.client->reads["serverXs/server1/users/" + w.uid() + "/tutorailstate"], 1);
}

TEST_F(StartScreen, VersionLineIsInTheStoredLanguage) {
    w.localfile(R"({"into":[0,0,0,0,1,0,0,3]})");
    w.open();
    EXPECT_EQ(w.label("start/version"), "Sürüm 1.0.0");
}

TEST_F(StartScreen, DecorationVersionAndFrameCap) {
    w.open();
    EXPECT_EQ(w.label("start/version"), "Version 1.0.0");
    EXPECT_EQ(w.engine().loop().targetFrameRate(), 60);
    for (int i = 0; i < 2; ++i) {
        Object* stand = w.find("start/stands/" + std::to_string(i));
        ASSERT_EQ(stand->childCount(), 1u);
        Object* model = stand->childAt(0);
        EXPECT_TRUE(model->activeSelf());
        EXPECT_FLOAT_EQ(model->scale.x, 0.85f);
        // The two models face opposite ways: the second stand's is turned by half a circle.
        EXPECT_FLOAT_EQ(model->rotation.y, i == 0 ? 0.0f : 180.0f);
    }
}

}  // namespace
}  // namespace gm
