// The data files' quick parser must make what nlohmann's parser makes, or leave the text
// to it, so that a bad file is refused with the same message.
#include <gtest/gtest.h>

#include <string>

#include "platform/json_read.h"

namespace gm {
namespace {

nlohmann::json slow(const std::string& text) { return nlohmann::json::parse(text, nullptr, true, true); }

TEST(JsonRead, MakesWhatNlohmannMakes) {
    const std::string texts[] = {
        R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}})",
        "// a comment\n{\"a\": /* inside */ 2} // after\n",
        R"({"k": 1, "k": 2, "o": {"x": 1}, "o": [3]})",   // a key twice: the last value
        R"([0, -0, 1, -1, 4294967296, -4294967296, 18446744073709551615, 9223372036854775807,
            -9223372036854775808, 18446744073709551616, 1.5, -2.25e3, 1e2, 0.1, 5e-324])",
        R"(["\u00e7\u011f", "\ud83d\ude00", "tab\there", "quote \" and \\ and \/", "\u0000nul"])",
        "\"\xC3\xA7ok g\xC3\xBCzel\"",
        "  42  ",
        R"([[[[[]]]], {}, [{}], ""])",
    };
    for (const std::string& t : texts) {
        const auto quick = readJsonQuickly(t);
        ASSERT_TRUE(quick) << t;
        EXPECT_EQ(*quick, slow(t)) << t;
        EXPECT_EQ(quick->dump(), slow(t).dump()) << t;   // the same number types too
    }
}

// A text the quick parser does not read plainly is left to nlohmann's: it reads the
// byte-order mark and what a NUL ends, and refuses the rest, saying why.
TEST(JsonRead, LeavesTheRestToNlohmann) {
    struct Case {
        std::string text;
        bool reads = false;   // nlohmann's parser reads it: {"a": 1}
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF{\"a\": 1}", true},
        {std::string("{\"a\": 1}\0[", 10), true},
        {R"({"a": 1,})"},
        {R"([1, 2,])"},
        {R"({"a": 1} x)"},
        {R"({"a": 1)"},
        {""},
        {"/* open"},
        {R"({"a": NaN})"},
        {R"([1e999])"},
        {R"(["\udc00"])"},
        {R"(["\ud800"])"},
        {R"({"\udc00": 1})"},
        {"[\"\xC3\x28\"]"},
        {"[\"\xED\xA0\x80\"]"},
        {"[\"\xC0\xAF\"]"},
        {"[\"a\tb\"]"},
        {"[01]"},
        {"{'a': 1}"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(readJsonQuickly(c.text)) << c.text;
        if (c.reads) EXPECT_EQ(slow(c.text), nlohmann::json({{"a", 1}})) << c.text;
        else EXPECT_THROW(slow(c.text), nlohmann::json::exception) << c.text;
    }
}

}  // namespace
}  // namespace gm
