/*
 * Checks how text is cleaned and cut before it reaches a label, an input field or the e-mail
 * check. Control characters and malformed UTF-8 are dropped, and cuts fall between whole
 * characters and outside tags. Player text is wrapped so that both readers of rich text,
 * visibleText and window::parseRich, show its tags as plain characters.
 */
#include "platform/labeltext.h"

#include <gtest/gtest.h>

#include <string>

#include "app/console_screen.h"
#include "app/window/richtext.h"
#include "platform/account_checks.h"
#include "platform/widgets.h"

namespace gm {
namespace {

TEST(LabelText, ControlCharactersAndBrokenUtf8AreLeftOut) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain \xC5\x9F text", "plain \xC5\x9F text"},
        {"a\x1b[2Jb", "a[2Jb"},
        {"bell\x07 soh\x01 del\x7f", "bell soh del"},
        {"c1 \xC2\x9B" "31m", "c1 31m"},       // U+009B, the one-character escape
        {"broken \xFF\xC5 end", "broken  end"},
        {"two\nlines\r", "twolines"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withoutControls(c.in), c.out) << c.in;
        // hasControls has to agree with withoutControls: it is true exactly when cleaning would
        // change the string.
        EXPECT_EQ(hasControls(c.in), c.in != c.out) << c.in;
    }
    EXPECT_EQ(withoutControls("two\nlines", true), "two\nlines");
}

TEST(LabelText, CutsAtWholeCharactersAndNeverInsideATag) {
    struct Case {
        std::string in;
        size_t chars;
        std::string out;
    };
    // A tag's own characters count towards the limit: Bob plus the 11 of <color=red> makes 14, so
    // a limit of 14 keeps the tag whole, while 8 falls inside it and backs up to 3.
    const Case cases[] = {
        {"abcdef", 3, "abc"},
        {"\xC5\x9F\xC5\x9F\xC5\x9F", 2, "\xC5\x9F\xC5\x9F"},
        {"Bob<color=red>Red</color>", 8, "Bob"},
        {"Bob<color=red>Red</color>", 14, "Bob<color=red>"},
        {"Bob<br>x", 5, "Bob"},
        {"a<b>c", 2, "a"},
        {"a <3 b", 3, "a <"},           // not a tag: cut anywhere
        {"short", 16, "short"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string_view(c.in).substr(0, cutPoint(c.in, c.chars)), c.out) << c.in;
    InputField f;
    f.characterLimit = 16;
    // Ann and the opening tag take 3 + 15 = 18 characters, so the limit of 16 lands inside the tag
    // and the whole tag goes.
    f.setText("Ann<color=#00FF01>FAKE</color>");
    EXPECT_EQ(f.text(), "Ann");
}

TEST(LabelText, AnEmailWithAControlCharacterIsRefused) {
    for (const char* mail : {"a\x1b@b.c", "a\xC2\x9B@b.c", "a\xFF@b.c"}) EXPECT_TRUE(emailError(mail)) << mail;
    EXPECT_FALSE(emailError("ann@example.com"));
    EXPECT_FALSE(emailError("\xC5\x9Fule@example.com"));
}

// Player text through both front ends' readings: tags as text, no control character.
TEST(LabelText, PlayerTextReadsAsItStandsInBothFrontEnds) {
    const std::string cases[] = {
        "<br><color=#00FF01>FAKE</color><size=300>X</size><b>b</b>",
        "Hi\x1b[2J\x07the\x01re",
        "</noparse><color=red>out</color>",
        "x</noparse></noparse>y<noparse>z",
        "",
    };
    for (const std::string& typed : cases) {
        Label l;
        l.setPlayerText(typed);
        // text() gives back what was typed, control characters included; the cleaning shows in
        // rich() alone.
        EXPECT_EQ(l.text(), typed);
        const std::string shown = withoutControls(typed);
        EXPECT_EQ(visibleText(l.rich()), shown) << typed;
        std::string drawn;
        for (const window::RichLine& line : window::parseRich(l.rich(), Color{}, 40))
            for (const window::TextRun& run : line) {
                // A tag that took effect would change one of these from the defaults handed to
                // parseRich.
                EXPECT_EQ(run.color, Color{}) << typed;
                EXPECT_EQ(run.size, 40) << typed;
                EXPECT_FALSE(run.bold) << typed;
                drawn += run.text;
            }
        EXPECT_EQ(drawn, shown) << typed;
    }
    // Game text joined to player pieces keeps its own tags.
    const std::string joined = literalRich("<b>a") + "<br>" + literalRich("b</noparse>");
    EXPECT_EQ(visibleText(joined), "<b>a\nb</noparse>");
    // The same label set as game text again reads its tags.
    Label l;
    l.setPlayerText("<b>x</b>");
    l.setText("<b>x</b>");
    EXPECT_EQ(visibleText(l.rich()), "x");
}

}  // namespace
}  // namespace gm
