#include "testpaths.h"

#include "platform/engine.h"

namespace gm::test {

std::string binDir() { return GM_BIN_DIR; }
std::string dataDir() { return shippedSceneData().string(); }

}  // namespace gm::test
