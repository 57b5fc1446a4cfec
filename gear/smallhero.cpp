#include "gear/smallhero.h"

namespace gm {

void smallhero::gocjhat() {
    if (chatrow) chatrow(index);
}

}  // namespace gm
