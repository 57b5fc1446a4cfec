#pragma once
// Where this build's programs and scratch folders are, and the shipped scene data.
#include <string>

namespace gm::test {

std::string binDir();
std::string dataDir();
// A scratch folder of this process's own under the build folder, removed when it exits:
// runs of the suite side by side on one build never share a file.
std::string scratchDir();

}  // namespace gm::test
