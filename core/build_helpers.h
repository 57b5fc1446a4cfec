#pragma once
// Small helpers of the scene builders.
#include "platform/scene.h"

namespace gm {

// A tap handler that reaches `target` only while it still exists.
template <class T, class F>
Fn tapto(const Ref<T>& target, F f) {
    return [target, f] {
        if (target) f(*target);
    };
}

}  // namespace gm
