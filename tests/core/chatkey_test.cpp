#include "core/chatkey.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/db.h"
#include "platform/engine.h"

namespace gm {
namespace {

TEST(ChatKey, CountsTheLinesOfASecondAndKeepsTimeOrder) {
    Engine engine(EngineOptions{});
    chatkey& k = engine.scene().create("chatkey").add<chatkey>();
    const std::string first = k.next("260307090502", "uid1");
    const std::string second = k.next("260307090502", "uid1");
    const std::string other = k.next("260307090502", "uid2");
    const std::string later = k.next("260307090503", "uid1");
    EXPECT_EQ(first, "260307090502-uid1-0000");
    EXPECT_EQ(second, "260307090502-uid1-0001");
    EXPECT_EQ(other, "260307090502-uid2-0002");
    EXPECT_EQ(later, "260307090503-uid1-0000");

    // A bare time key (a stored line of the old form, or a query's start bound) comes before
    // the lines of its second, and those before the next second's.
    for (const auto& [a, b] : {std::pair{std::string("260307090502"), first}, std::pair{first, second},
                               std::pair{second, other}, std::pair{other, std::string("260307090503")},
                               std::pair{std::string("260307090503"), later}})
        EXPECT_TRUE(keyLess(a, b)) << a << " before " << b;
    EXPECT_FALSE(segmentError(first));
}

}  // namespace
}  // namespace gm
