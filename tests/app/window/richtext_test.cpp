/*
 * Splits marked-up text into lines of styled runs with parseRich, then wraps and places those runs
 * with layoutText. The parsing cases flatten their result into one string through describe, so a
 * case is a single comparison. The layout cases pass in a measuring function with fixed character
 * sizes, so their widths and heights can be worked out by hand.
 */
#include "app/window/richtext.h"

#include <gtest/gtest.h>

namespace gm::window {
namespace {

std::string describe(const std::vector<RichLine>& lines) {
    std::string out;
    // An empty line adds nothing after its separator, so text ending in a break gives a string
    // ending in " / ".
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += " / ";
        for (auto& r : lines[i]) {
            out += "[" + r.text;
            // Colour and size are printed only where they differ from the defaults, which must
            // match the Color{} and 40 handed to parseRich in the test.
            if (r.color != Color{}) {
                char hex[16];
                snprintf(hex, sizeof hex, " #%02X%02X%02X", int(r.color.r * 255 + .5f), int(r.color.g * 255 + .5f),
                         int(r.color.b * 255 + .5f));
                out += hex;
            }
            if (r.bold) out += " b";
            if (r.size != 40) out += " " + std::to_string(int(r.size));
            out += "]";
        }
    }
    return out;
}

struct RichCase {
    const char* name;
    const char* rich;
    const char* runs;
};

class RichParse : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichParse, SplitsLinesAndStyles) {
    EXPECT_EQ(describe(parseRich(GetParam().rich, Color{}, 40)), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, RichParse,
    ::testing::Values(
        RichCase{"plain", "Power 1250", "[Power 1250]"},
        RichCase{"breaks", "one<br>two\nthree<br/>", "[one] / [two] / [three] / "},
        RichCase{"colour", "HP <color=#F84E05>+5</color> left", "[HP ][+5 #F84E05][ left]"},
        RichCase{"nested", "<color=#FF0000>a<color=#00FF00>b</color>c</color>", "[a #FF0000][b #00FF00][c #FF0000]"},
        RichCase{"named colour and bold", "<b><color=orange>x</color></b>", "[x #FFA500 b]"},
        RichCase{"size", "<size=60>Big</size> small", "[Big 60][ small]"},
        RichCase{"unknown colour keeps the outer", "<color=#XYZ>k</color>", "[k]"},
        RichCase{"unmatched closing tags", "</color></b>z", "[z]"},
        RichCase{"not a tag", "a < b <hero> c", "[a < b <hero> c]"},
        RichCase{"dropped tags", "<i>it</i><u>u</u>", "[it][u]"}),
    [](const auto& info) {
        // Test names allow no spaces, so "named colour and bold" becomes "named_colour_and_bold".
        std::string n = info.param.name;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// Every character 10 wide and 20 high, at any size.
void fixed(const std::string& t, float, bool, float& w, float& h) {
    w = 10.0f * static_cast<float>(t.size());
    h = 20;
}

TEST(RichLayout, WrapsAtWordsAndKeepsExplicitBreaks) {
    auto lines = parseRich("aaa bbb ccc<br>dd", Color{}, 40);
    // "aaa bbb " with its trailing space is 80 wide, over the limit of 75, while "bbb ccc" is 70
    // and fits.
    TextBlock b = layoutText(lines, 75, fixed);
    ASSERT_EQ(b.lineTops.size(), 3u);   // "aaa " / "bbb ccc" / "dd"
    EXPECT_EQ(b.h, 60);
    // A limit of 0 turns wrapping off, so the explicit break alone makes a second line.
    TextBlock wide = layoutText(lines, 0, fixed);
    EXPECT_EQ(wide.lineTops.size(), 2u);
    EXPECT_EQ(wide.w, 110);   // "aaa bbb ccc"
    EXPECT_EQ(wide.h, 40);
    // Runs of one style on a line are joined: one draw each.
    EXPECT_EQ(wide.runs.size(), 2u);
}

TEST(RichLayout, AWordLongerThanTheLineStaysWhole) {
    // The first word is 100 wide against a limit of 50. It is not cut, and "xy" moves to the next
    // line, 20 lower.
    TextBlock b = layoutText(parseRich("abcdefghij xy", Color{}, 40), 50, fixed);
    ASSERT_EQ(b.lineTops.size(), 2u);
    EXPECT_EQ(b.runs[0].run.text, "abcdefghij ");
    EXPECT_EQ(b.runs[1].y, 20);
}

}  // namespace
}  // namespace gm::window
