/*
 * Builds chat line keys from a per-second counter that restarts at 0000 whenever the given time
 * key changes.
 */
#include "core/chatkey.h"

#include <cstdio>

namespace gm {

std::string chatkey::next(const std::string& timekey, const std::string& uid) {
    if (timekey != second_) {
        second_ = timekey;
        count_ = 0;
    }
    char count[8];
    std::snprintf(count, sizeof count, "%04d", count_ % 10000);
    ++count_;
    return timekey + "-" + uid + "-" + count;
}

}  // namespace gm
