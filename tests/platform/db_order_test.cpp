/*
 * Pins down the rules that keys, values, paths and snapshots follow, with no store or loop
 * involved. Key and value order are checked pair by pair over lists written in their expected
 * order, so a rule that is wrong in one direction only still shows. Path checks cover accepted and
 * refused spellings and the limits on length and depth. The snapshot checks cover conversion
 * between types and the same key order when a tree is listed or printed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/db.h"

namespace gm {
namespace {

// Each row lists keys in the expected database order; a plain string or numeric sort breaks each.
TEST(DbOrder, KeysIntegersFirstNumericallyThenBytes) {
    const std::vector<std::vector<std::string>> rows = {
        {"2", "10", "100"},                                   // numeric, not "10" < "2"
        {"-2147483648", "-10", "-1", "0", "1", "2147483647"},  // 32-bit range with negatives
        {"2147483647", "-2147483649", "2147483648"},          // outside 32 bits: texts
        {"9", "007", "08", "1a", "a"},                         // leading zeros are texts
        {"0", "-0", "00"},                                     // "-0" is not decimal form
        {"5", " 5", "+5", "5.0", "5e0"},                       // no sign, space or fraction
        {"99", "A", "Z", "_", "a", "z", "\xc3\xa9"},           // bytes, UTF-8 after ASCII
        {"2", "123", "12345678901"},                           // 11 digits is a text
    };
    for (const auto& row : rows) {
        // Each pair is tried both ways, and each key against itself, where the answer must be
        // false: std::sort needs a strict ordering.
        for (size_t i = 0; i < row.size(); ++i) {
            for (size_t j = 0; j < row.size(); ++j) {
                EXPECT_EQ(keyLess(row[i], row[j]), i < j) << row[i] << " vs " << row[j];
            }
        }
        auto shuffled = row;
        // Sorting from the reversed row means the result can't match merely because the input was
        // already in order.
        std::reverse(shuffled.begin(), shuffled.end());
        std::sort(shuffled.begin(), shuffled.end(), [](auto& a, auto& b) { return keyLess(a, b); });
        EXPECT_EQ(shuffled, row);
    }
}

// The ladder runs null, false, true, numbers, strings, trees. Strings compare as text even when
// they look numeric, so "10" comes before "2", the opposite of the key rule. 1e19 lies above the
// signed 64-bit range, so comparing it with an integer can't rely on converting it to one.
TEST(DbOrder, ValuesByTypeThenValue) {
    // Ascending, each strictly before the next.
    const std::vector<Json> ladder = {
        Json(),         false,          true,      Json(-1e300),  Json(INT64_MIN), Json(-2.5),
        Json(-2),       Json(0),        Json(0.5), Json(2),       Json(10),        Json(9007199254740993LL),
        Json(1e19),     Json(""),       Json("10"), Json("2"),    Json("Z"),       Json("a"),
        Json::object({{"a", 1}}),
    };
    for (size_t i = 0; i < ladder.size(); ++i) {
        for (size_t j = 0; j < ladder.size(); ++j) {
            const int c = compareValues(ladder[i], ladder[j]);
            EXPECT_EQ(c < 0, i < j) << ladder[i] << " vs " << ladder[j];
            EXPECT_EQ(c == 0, i == j) << ladder[i] << " vs " << ladder[j];
        }
    }
    // Integers and floating numbers compare by value; all trees tie (keys break the tie).
    EXPECT_EQ(compareValues(Json(3), Json(3.0)), 0);
    EXPECT_EQ(compareValues(Json::object({{"a", 1}}), Json::object({{"b", 0}})), 0);
    // 2^53 + 1 is not equal to 2^53 as a double would make it.
    EXPECT_GT(compareValues(Json(9007199254740993LL), Json(9007199254740992.0)), 0);
}

TEST(DbPath, SegmentsAreCheckedNotRewritten) {
    struct Case {
        std::string path;
        bool ok;
    };
    // The empty path is accepted, while an empty segment is refused wherever it stands. The NUL
    // case passes its length explicitly, as the string would otherwise end before the NUL. A
    // segment of 768 bytes is the longest accepted here.
    const std::vector<Case> cases = {
        {"a", true},           {"void/voidzowned3", true}, {"time/year", true}, {"-1/x y/\xc3\xa9", true},
        {"", true},            {"a//b", false},            {"/a", false},       {"a/", false},
        {"a.b", false},        {"a$", false},              {"#", false},        {"a[0]", false},
        {"b]", false},         {"tab\there", false},       {"del\x7f", false},  {std::string("nul\0x", 5), false},
        {"\xff\xfe", false},   {std::string(768, 'k'), true}, {std::string(769, 'k'), false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> segs;
        // The returned optional carries the error, so an empty one means the path was accepted.
        EXPECT_EQ(!splitPath(c.path, segs).has_value(), c.ok) << c.path;
    }
    std::string deep = "a";
    // Starting from one segment, 31 more make 32, the deepest path accepted; one further is
    // refused.
    for (int i = 1; i < 32; ++i) deep += "/a";
    std::vector<std::string> segs;
    EXPECT_FALSE(splitPath(deep, segs));
    EXPECT_EQ(segs.size(), 32u);
    EXPECT_TRUE(splitPath(deep + "/a", segs));
    auto err = splitPath("ok/bad.seg", segs);
    ASSERT_TRUE(err);
    // The message must name the offending segment, not just report a failure.
    EXPECT_NE(err->find("bad.seg"), std::string::npos);
}

TEST(DbSnapshot, ReadsValuesAsTextIntegerAndFloat) {
    Snapshot s("r", Json::parse(R"({"i":3,"f":2.5,"t":"12","ft":"1.75","b":true,"big":5000000000,
                                   "tree":{"10":1,"9":2},"bad":"x"})"));
    EXPECT_EQ(s.child("i").text(), "3");
    EXPECT_EQ(s.child("f").text(), "2.5");
    EXPECT_EQ(s.child("b").text(), "true");
    EXPECT_EQ(s.child("t").toInt(), 12);
    // Text holding a fraction still reads as an integer, with the fraction dropped: "1.75" gives
    // 1, as the number 2.5 gives 2 below.
    EXPECT_EQ(s.child("ft").toInt(), 1);
    EXPECT_DOUBLE_EQ(s.child("ft").toFloat(), 1.75);
    EXPECT_EQ(s.child("f").toInt(), 2);
    // Five billion doesn't fit in 32 bits, so this fails if the value is narrowed on the way.
    EXPECT_EQ(s.child("big").toInt(), 5000000000LL);
    // Text that is no number reads as 0, and a missing child reads as empty text; neither is an
    // error, so exists() is what tells absence apart.
    EXPECT_EQ(s.child("bad").toInt(), 0);
    EXPECT_EQ(s.child("missing").text(), "");
    EXPECT_FALSE(s.child("missing").exists());
    // The source lists "10" before "9" and byte order would too, so this output shows that
    // printing follows the numeric key order.
    EXPECT_EQ(s.child("tree").text(), R"({"9":2,"10":1})");
    EXPECT_EQ(s.child("tree/9").toInt(), 2);
    EXPECT_TRUE(s.hasChild("tree/10"));
    EXPECT_EQ(s.child("tree/10").key(), "10");
    std::vector<std::string> keys;
    for (const auto& c : s.child("tree").children()) keys.push_back(c.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"9", "10"}));
    // A whole number too large for 64 bits is still written out digit by digit, without an
    // exponent.
    EXPECT_EQ(Snapshot("x", Json(1e20)).text(), "100000000000000000000");
}

}  // namespace
}  // namespace gm
