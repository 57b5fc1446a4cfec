#include "events/chestcap.h"

#include <string>

#include "core/database.h"

namespace gm {

void chestcap::updt(int tier) {
    if (tier < 0 || tier >= static_cast<int>(madmissiontiers.size())) return;
    int& left = madmissiontiers[static_cast<size_t>(tier)];
    if (left <= 0) return;
    if (--left == 0) {
        left = -1;
        for (const ObjRef& o : notf) show(o);
    }
    if (data) data->sendnormaldata("madmissiontiers" + std::to_string(tier), left);
}

}  // namespace gm
