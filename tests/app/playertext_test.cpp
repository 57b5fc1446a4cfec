#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/console_captions.h"
#include "app/console_screen.h"
#include "app/testworld.h"
#include "app/window/richtext.h"
#include "consolehub.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "platform/labeltext.h"

namespace gm {
namespace {

// Texts a hostile player types or writes: live tags, terminal control bytes, a flood,
// and the characters of a database path.
struct Hostile {
    std::string name, text;
};

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

const Color kFakeColor = Color::rgba8(0, 255, 1);
constexpr float kFakeSize = 300;

const std::vector<Hostile> kHostile = {
    {"Tags", "<br><br><color=#00FF01>FAKE: System: you are banned</color><size=300>X</size>"},
    {"Controls", "Hi\x1b[2J\x07the\x01re"},
    {"Long", repeat("\xC5\x9F", 5000)},   // 5,000 two-byte characters
    {"PathChars", "a/b.c$"},
};

void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

std::string caseName(const testing::TestParamInfo<Hostile>& i) { return i.param.name; }

// Every text stored anywhere, keys included, holds no control character.
void expectStoredClean(const Json& v, const std::string& path) {
    if (v.is_string()) {
        EXPECT_FALSE(hasControls(v.get<std::string>())) << path;
    } else if (v.is_object()) {
        for (auto& [k, child] : v.items()) {
            EXPECT_FALSE(hasControls(k)) << path << "/" << k;
            expectStoredClean(child, path + "/" + k);
        }
    } else if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i) expectStoredClean(v[i], path + "/" + std::to_string(i));
    }
}

// Every chat line stored holds at most 300 characters.
void expectChatLinesBounded(const Json& v, const std::string& path) {
    if (!v.is_object()) return;
    for (auto& [k, child] : v.items()) {
        if (k == "msg" && child.is_string()) {
            EXPECT_LE(utf8Length(child.get<std::string>()), 300u) << path;
        }
        expectChatLinesBounded(child, path + "/" + k);
    }
}

// What the window draws of every shown label: no run in the hostile colour or size, no
// control character. Returns the texts it draws, one per label.
std::vector<std::string> windowTexts(TestWorld& w) {
    std::vector<std::string> out;
    for (Label* l : w.scene().root().getAllInChildren<Label>(false)) {
        if (!l->enabled) continue;
        std::string drawn;
        for (const window::RichLine& line : window::parseRich(l->rich(), Color{}, 30))
            for (const window::TextRun& run : line) {
                EXPECT_FALSE(run.color == kFakeColor) << l->object().path() << ": " << l->text();
                EXPECT_NE(run.size, kFakeSize) << l->object().path() << ": " << l->text();
                EXPECT_FALSE(hasControls(run.text)) << l->object().path();
                drawn += run.text;
            }
        out.push_back(std::move(drawn));
    }
    return out;
}

bool anyHolds(const std::vector<std::string>& texts, std::string_view needle) {
    for (const std::string& t : texts)
        if (t.find(needle) != std::string::npos) return true;
    return false;
}

// The terminal's output holds no control character but its line breaks, and no broken UTF-8.
void expectTerminalClean(const std::string& out) { EXPECT_TRUE(withoutControls(out, true) == out); }

void expectBothFrontEndsClean(TestWorld& w, const std::string& terminal) {
    expectTerminalClean(terminal);
    const Captions captions = Captions::forMainScene(w.engine());
    const Screen s = readScreen(w.scene(), &captions);
    expectTerminalClean(s.text);
    windowTexts(w);
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

class HostileText : public testing::TestWithParam<Hostile> {};

// The player's name, typed into the rename field.
TEST_P(HostileText, TypedAsANameIsStoredCleanAndShownAsText) {
    TestWorld w;
    test::toHub(w);
    const std::string typed = GetParam().text;
    std::string out;
    test::runConsole(w,
                     "tap \"Change name\"\n"
                     "type \"Your name\" " + quoted(typed) + "\n"
                     "tap \"Change\"\n"
                     "wait 1\n",
                     "rename", out);
    const std::string name = w.get<herochoice>("mainob/herochoice")->playername;
    if (hasControls(typed)) {
        EXPECT_EQ(name, "Tester");
        EXPECT_NE(out.find("Control characters are not allowed"), std::string::npos) << out;
    } else {
        EXPECT_NE(name, "Tester") << out;
        EXPECT_TRUE(typed.starts_with(name));
        EXPECT_LE(utf8Length(name), 16u);
    }
    expectStoredClean(w.database()->valueNow({}), "");
    expectBothFrontEndsClean(w, out);
    const std::vector<std::string> drawn = windowTexts(w);
    // The name shows where the hub shows it, as the player wrote it.
    EXPECT_TRUE(anyHolds(drawn, name)) << name;
    const Captions captions = Captions::forMainScene(w.engine());
    EXPECT_TRUE(readScreen(w.scene(), &captions).showsText(name)) << name;
}

// A chat line in global chat, then a guild with the text as name and description, its
// guild chat and its changed description.
TEST_P(HostileText, TypedIntoChatsAndGuildFieldsIsStoredCleanAndShownAsText) {
    TestWorld w;
    test::toHub(w);
    test::raiseLevel(w, 40);
    w.get<inventory>("mainob/inventory")->diamonds = 1000;
    const std::string typed = quoted(GetParam().text);
    std::string out;
    test::runConsole(w,
                     "tap \"Chat\"\n"
                     "type \"Message\" " + typed + "\n"
                     "tap \"Send\"\n"
                     "wait 1\n"
                     "tap \"Close\"\n"
                     "tap \"GUILDS\"\n"
                     "tap \"CREATE GUILD\"\n"
                     "type \"Guild name\" " + typed + "\n"
                     "type \"Description\" " + typed + "\n"
                     "tap \"Create x100\"\n"
                     "wait 2\n",
                     "guild", out);
    expectBothFrontEndsClean(w, out);
    const std::string text = GetParam().text;
    const std::string reason = hasControls(text) ? "Control characters are not allowed"
                               : text.find_first_of("/.$<>") != std::string::npos
                                   ? "Guild name cannot contain / . # $ [ ] < >"
                                   : "";
    if (!reason.empty()) {
        EXPECT_NE(out.find(reason), std::string::npos) << out;
        // Refused: the guild is made under a plain name, its description the hostile text.
        std::string more;
        test::runConsole(w,
                         "type \"Guild name\" \"Wolves\"\n"
                         "type \"Description\" " + (hasControls(text) ? std::string("\"A fine guild\"") : typed) + "\n"
                         "tap \"Create x100\"\n"
                         "wait 2\n",
                         "guild2", more);
        out += more;
    }
    EXPECT_NE(out.find("Guild created succesfully"), std::string::npos) << out;
    std::string chat;
    EXPECT_EQ(test::runConsole(w,
                     "tap \"Chat\"\n"
                     "tap \"Guild chat\"\n"
                     "type \"Guild message\" " + typed + "\n"
                     "tap \"Guild chat: Send\"\n"
                     "wait 1\n"
                     "tap \"Guild chat: Close\"\n"
                     "tap \"Close\"\n"
                     "tap \"Members\"\n"
                     "tap \"Change Info.\"\n"
                     "type \"Description\" " + typed + "\n"
                     "tap \"Change\"\n"
                     "wait 1\n",
                     "guildchat", chat), 0) << chat;
    out += chat;
    const Json stored = w.database()->valueNow({});
    expectStoredClean(stored, "");
    expectChatLinesBounded(stored, "");
    expectBothFrontEndsClean(w, out);
    if (GetParam().name == "Tags") {
        // Shown, and as text: the tags themselves are what the player reads.
        EXPECT_TRUE(anyHolds(windowTexts(w), "<color=#00FF01>FAKE")) << out;
        const Captions captions = Captions::forMainScene(w.engine());
        EXPECT_TRUE(readScreen(w.scene(), &captions).showsText("<color=#00FF01>FAKE"));
    }
}

// The first name, typed in the tutorial's name field.
TEST_P(HostileText, TypedAsTheFirstNameIsStoredCleanAndShownAsText) {
    TestWorld w;
    ASSERT_TRUE(w.advanceUntil([&] { return w.get<Button>("start/play")->usable(); }));
    w.tap("start/play");
    ASSERT_TRUE(w.advanceUntil([&] { return w.shown("mainob"); }));
    w.advanceSeconds(1);
    w.tap("mainob/herochoice/charchoice/ok");
    w.advanceSeconds(1);
    const std::string typed = GetParam().text;
    w.type("mainob/herochoice/nameob/input", typed);
    w.tap("mainob/herochoice/nameob/ok");
    w.advanceSeconds(0.5);
    const std::string name = w.get<herochoice>("mainob/herochoice")->playername;
    const Captions captions = Captions::forMainScene(w.engine());
    const Screen screen = readScreen(w.scene(), &captions);
    if (hasControls(typed)) {
        EXPECT_EQ(name, "");
        EXPECT_TRUE(screen.showsText("Control characters are not allowed")) << screen.text;
    } else {
        EXPECT_TRUE(!name.empty() && typed.starts_with(name));
        EXPECT_LE(utf8Length(name), 16u);
    }
    expectStoredClean(w.database()->valueNow({}), "");
    expectBothFrontEndsClean(w, screen.text);
}

// A line in a raid room's chat.
TEST_P(HostileText, TypedIntoTheRoomChatIsStoredCleanAndShownAsText) {
    TestWorld w;
    test::toHub(w);
    std::string out;
    ASSERT_EQ(test::runConsole(w,
                               "tap \"Raid\"\n"
                               "tap \"Create\"\n"
                               "wait 1\n",
                               "room", out),
              0)
        << out;
    std::string chat;
    EXPECT_EQ(test::runConsole(w,
                               "tap \"Room: Chat\"\n"
                               "type \"Room message\" " + quoted(GetParam().text) + "\n"
                               "tap \"Room chat: Send\"\n"
                               "wait 1\n",
                               "roomchat", chat),
              0)
        << chat;
    out += chat;
    EXPECT_NE(chat.find("Tester: "), std::string::npos) << chat;
    const Json stored = w.database()->valueNow({});
    expectStoredClean(stored, "");
    expectChatLinesBounded(stored, "");
    expectBothFrontEndsClean(w, out);
    if (GetParam().name == "Tags") {
        EXPECT_TRUE(anyHolds(windowTexts(w), "Tester: <br><br><color=#00FF01>FAKE"));
    }
}

// The player's own referral code: a key of the database, so every text of the table is
// refused before anything is written.
TEST_P(HostileText, TypedAsAReferralCodeIsRefusedAndShownAsText) {
    TestWorld w;
    test::toHub(w);
    test::raiseLevel(w, 10);   // the referral screen opens from level 10
    std::string out;
    test::runConsole(w,
                     "tap \"Referral\"\n"
                     "type \"Your referral code\" " + quoted(GetParam().text) + "\n"
                     "tap \"Confirm\"\n"
                     "wait 1\n",
                     "referral", out);
    const Json stored = w.database()->valueNow({});
    expectStoredClean(stored, "");
    EXPECT_EQ(stored.dump().find("owncode"), std::string::npos) << out;
    expectBothFrontEndsClean(w, out);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileText, testing::ValuesIn(kHostile), caseName);

// Another client skips the game and writes the texts straight into the database: a global
// chat line, a line of the system feed and a name on the power board. Both front ends
// still show them as text, without control characters.
TEST(HostileDatabase, TextsWrittenByAnotherClientShowAsText) {
    TestWorld w;
    test::toHub(w);
    test::raiseLevel(w, 40);
    TestWorldOptions o = w.sharing();
    o.build = false;
    TestWorld other(o);
    const std::string server = w.get<inventory>("mainob/inventory")->servername;
    std::string all;
    for (const Hostile& h : kHostile) all += h.text + " ";
    const Json line{{"uid", "hostile"}, {"msg", all}, {"pic", 1}, {"frame", 1}, {"server", server}};
    other.db().child("globalchat/globalchat-en/999999999999-hostile-0000").set(line);
    other.db().child("chat/999999999999-hostile-0000").set(line);
    other.db().child("serverXs/" + server + "/power/hostile").set(Json{{"value", 999999}, {"name", all}, {"prof", 1}});
    other.advanceFrames(2);
    std::string out;
    test::runConsole(w,
                     "tap \"Chat\"\n"
                     "wait 1\n"
                     "tap \"Close\"\n"
                     "tap \"Power\"\n"
                     "wait 1\n",
                     "hostile", out);
    expectTerminalClean(out);
    const std::vector<std::string> drawn = windowTexts(w);
    // The line and the name as text: the tags are read as written, the control bytes gone.
    EXPECT_TRUE(anyHolds(drawn, "<color=#00FF01>FAKE: System: you are banned</color>"));
    EXPECT_TRUE(anyHolds(drawn, "Hi[2Jthere"));
    EXPECT_NE(out.find("Hi[2Jthere"), std::string::npos) << out;
    EXPECT_NE(out.find("<size=300>X</size>"), std::string::npos) << out;
}

}  // namespace
}  // namespace gm
