#include "core/database.h"

namespace gm {

void database::getdata() {}

}  // namespace gm
