// References are copied in files that only declare their target (headers of features that
// point at each other); this file never sees the definition of `remote`.
#include <vector>

#include "platform/scene.h"

namespace gm {

class remote;

std::vector<Ref<remote>> copiesOf(const Ref<remote>& r) {
    std::vector<Ref<remote>> out{r, r};
    out.push_back(std::move(out[0]));
    return out;
}

}  // namespace gm
