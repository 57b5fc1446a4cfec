// The data files' quick parser must make what nlohmann's parser makes, or leave the text
// to it, so that a bad file is refused with the same message.
#include <gtest/gtest.h>

#include <string>

#include "platform/json_read.h"
#include "platform/json_text.h"

namespace gm {
namespace {

nlohmann::json slow(const std::string& text) { return nlohmann::json::parse(text, nullptr, true, true); }

TEST(JsonRead, MakesWhatNlohmannMakes) {
    const std::string texts[] = {
        R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}})",
        "// a comment\n{\"a\": /* inside */ 2} // after\n",
        R"({"k": 1, "k": 2, "o": {"x": 1}, "o": [3]})",   // a key twice: the last value
        R"([0, -0, 1, -1, 4294967296, -4294967296, 18446744073709551615, 9223372036854775807,
            -9223372036854775808, 18446744073709551616, 1.5, -2.25e3, 1e2, 0.1, 5e-324, 40e44, 1E-7])",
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
        // A raw control character deep in a long key or text.
        {"{\"a\": 1, \"abcdefghijklmnopqrstuvwxyzabcdefghijklmn\x1copqrstuvwxyzabcdefgh\": 2}"},
        {"[\"abcdefghijklmnopqrstuvwxyzabcdefghijklmn\x1fopqrstuvwxyzabcdefgh\"]"},
        {"[01]"},
        {"{'a': 1}"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(readJsonQuickly(c.text)) << c.text;
        if (c.reads) EXPECT_EQ(slow(c.text), nlohmann::json({{"a", 1}})) << c.text;
        else EXPECT_THROW(slow(c.text), nlohmann::json::exception) << c.text;
    }
}

// Text from outside: what the quick reader reads is what the careful one reads; what it
// leaves (comments, levels too deep, whole numbers past 64 bits) the careful one refuses or
// reports as before.
TEST(JsonRead, StrictTextReadsAsTheCarefulReaderReadsIt) {
    struct Case {
        std::string text;
        size_t depth;
        bool quick;   // read at once
    };
    const Case cases[] = {
        {R"({"id":1,"op":"update","writes":[{"path":"a/b","value":{"x":[1,2.5,"t"]}}]})", 8, true},
        {R"([0, -0, 9223372036854775807, -9223372036854775808, 1.5, 1e2, 9.2e18])", 8, true},
        {R"([[1]])", 2, true},
        {R"([[1]])", 1, false},
        {R"({"a": {"b": {}}})", 2, false},
        {"42", 0, true},
        {"[]", 0, false},
        {R"([9223372036854775808])", 8, false},
        {R"([-9223372036854775809])", 8, false},
        {R"([18446744073709551616])", 8, false},
        {R"([1e19, 40e44, 0.1e-5, 123456789012345678901234567890.5])", 8, true},
        {"// c\n{\"a\": 1}", 8, false},
        {R"({"a": 1} x)", 8, false},
        {std::string("{\"a\": 1}\0[", 10), 8, false},
    };
    for (const Case& c : cases) {
        const auto quick = readJsonStrictlyQuickly(c.text, c.depth);
        EXPECT_EQ(bool(quick), c.quick) << c.text;
        bool flag = false;
        for (bool* wide : {static_cast<bool*>(nullptr), &flag}) {
            nlohmann::json fast, careful;
            const auto e1 = readJsonText(c.text, c.depth, fast, wide);
            const bool wide1 = wide && *wide;
            if (wide) *wide = false;
            const auto e2 = readJsonTextCarefully(c.text, c.depth, careful, wide);
            EXPECT_EQ(e1, e2) << c.text;
            EXPECT_EQ(wide1, wide && *wide) << c.text;
            if (!e1 || wide1) {
                EXPECT_EQ(fast.dump(), careful.dump()) << c.text;
            }
            if (quick && !e1) {
                EXPECT_EQ(quick->dump(), careful.dump()) << c.text;
            }
        }
    }
}

}  // namespace
}  // namespace gm
