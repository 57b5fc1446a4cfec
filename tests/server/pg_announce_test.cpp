// Two commits announced in one notification name what each named: an order's revisions
// that follow on become one range, and a reader told the joined text learns the same.
#include <gtest/gtest.h>

#include <string>

#include "server/pg_store.h"

namespace gm {
namespace {

struct Join {
    const char* name;
    std::string earlier, later, joined;
};

TEST(Announcements, JoinTwoCommitsOfOneOrigin) {
    const Join cases[] = {
        {"ranges that follow on", "a1 5:12:10", "a1 5:14:12", "a1 5:14:10"},
        {"another process's revisions between", "a1 5:12:10", "a1 5:20:15", "a1 5:12:10 5:20:15"},
        {"other orders", "a1 5:12:10 9:4:3", "a1 7:3:2 9:6:4", "a1 5:12:10 9:6:3 7:3:2"},
        {"a change of several orders is not a range", "a1 5:12 7:3", "a1 5:13:12", "a1 5:12 7:3 5:13:12"},
        {"nothing before", "", "a1 5:13:12", "a1 5:13:12"},
        {"nothing after", "a1 5:13:12", "", "a1 5:13:12"},
        {"every order before", "a1 *", "a1 5:13:12", "a1 *"},
        {"every order after", "a1 5:13:12", "a1 *", "a1 *"},
        {"another origin", "a1 5:13:12", "b2 5:14:13", "a1 *"},
    };
    for (const auto& c : cases) EXPECT_EQ(pgstore::joinAnnouncements(c.earlier, c.later), c.joined) << c.name;
}

TEST(Announcements, TooManyOrdersJoinedNameThemAll) {
    std::string earlier = "a1", later = "a1";
    for (int o = 0; o < 300; ++o) earlier += ' ' + std::to_string(o) + ":2:1";
    for (int o = 300; o < 600; ++o) later += ' ' + std::to_string(o) + ":2:1";
    EXPECT_EQ(pgstore::joinAnnouncements(earlier, later), "a1 *");
    // The same orders again, following on: as many orders as before, and short enough.
    std::string again = "a1";
    for (int o = 0; o < 300; ++o) again += ' ' + std::to_string(o) + ":3:2";
    const std::string joined = pgstore::joinAnnouncements(earlier, again);
    EXPECT_EQ(joined.substr(0, 13), "a1 0:3:1 1:3:");
    EXPECT_EQ(joined.size(), again.size());
}

}  // namespace
}  // namespace gm
