#pragma once
// Where this build's programs and scratch folders are, and the shipped scene data.
#include <string>

namespace gm::test {

std::string binDir();
std::string dataDir();

}  // namespace gm::test
