#pragma once
// Texts that come from outside (device ids, user ids, names) name a single database
// child; a "/" must not turn them into a deeper path.
#include <string_view>

#include "platform/db.h"

namespace gm {

// The child of `parent` named by `segment`; a segment the database refuses (or one holding
// "/") gives a reference whose every request fails.
inline DbRef childseg(const DbRef& parent, std::string_view segment) {
    if (segment.find('/') != std::string_view::npos) return parent.child("");
    return parent.child(segment);
}

}  // namespace gm
