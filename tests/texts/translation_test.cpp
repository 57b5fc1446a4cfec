#include "texts/translation.h"

#include <gtest/gtest.h>

#include "core/ygettconstant.h"
#include "../core/startworld.h"

namespace gm {
namespace {

using test::StartWorld;

TEST(Language, FirstStartMenuStoresTheChoiceAndRecordsIt) {
    StartWorld w;
    w.open();
    ASSERT_TRUE(w.shown("start/language"));
    w.tap("start/language/turkish");
    w.run(0.2);
    EXPECT_FALSE(w.shown("start/language"));
    EXPECT_EQ(w.stored().into[7], 3);
    EXPECT_EQ(w.get("lang/" + w.uid()).toInt(), 3);
    // Numbered texts follow at once.
    EXPECT_EQ(w.acc().yget->gettext(1085), w.comp<ygettconstant>("texts").gettext(1085));
    EXPECT_NE(w.comp<ygettconstant>("texts").gettext(1085), "TAP TO START");
}

TEST(Language, SameLanguageWritesNothing) {
    StartWorld w;
    w.open();
    translation& t = w.comp<translation>("texts");
    t.translted.fill(true);
    w.localfile("{}");   // so that a save would show
    t.changelang(0);
    w.run(0.2);
    EXPECT_EQ(w.file(), "{}");
    EXPECT_FALSE(w.get("lang/" + w.uid()).exists());
    EXPECT_TRUE(t.translted[30]);

    t.changelang(3);
    w.run(0.2);
    EXPECT_FALSE(t.translted[0]);
    EXPECT_EQ(w.stored().into[7], 3);
    EXPECT_EQ(w.get("lang/" + w.uid()).toInt(), 3);
}

TEST(Language, ChangeBeforeSignInIsStoredButNotRecorded) {
    StartWorld w;
    w.accountsStore->injectFault("createAccount", {DbFault::Kind::Fail});
    w.open();
    w.tap("start/language/turkish");
    w.run(0.2);
    EXPECT_EQ(w.stored().into[7], 3);
    EXPECT_EQ(w.get("lang").childCount(), 0u);
}

}  // namespace
}  // namespace gm
