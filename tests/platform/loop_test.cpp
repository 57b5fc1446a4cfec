#include "platform/loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gm {
namespace {

TEST(Loop, DelayedCallsRunByDueTimeThenSchedulingOrder) {
    Loop loop;
    std::vector<std::string> ran;
    int owner = 0;
    loop.schedule(&owner, "b", 0.5, [&] { ran.push_back("b"); });
    loop.schedule(&owner, "a", 0.2, [&] { ran.push_back("a"); });
    loop.schedule(&owner, "c", 0.5, [&] { ran.push_back("c"); });
    loop.advanceSeconds(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace gm
