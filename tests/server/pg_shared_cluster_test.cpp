// The PostgreSQL cluster that the entries of one CTest run share (see tests/CMakeLists.txt):
// started and stopped by entries of their own, so never run otherwise.
#include <gtest/gtest.h>

#include "pgcluster.h"

namespace gm::test {
namespace {

TEST(PgSharedCluster, DISABLED_Start) {
    std::string why;
    ASSERT_TRUE(PgCluster::startShared(&why)) << why;
}

TEST(PgSharedCluster, DISABLED_MakeAhead) {
    std::string why;
    ASSERT_TRUE(PgCluster::makeAhead(&why)) << why;
}

TEST(PgSharedCluster, DISABLED_Stop) {
    std::string why;
    ASSERT_TRUE(PgCluster::stopShared(&why)) << why;
}

}  // namespace
}  // namespace gm::test
