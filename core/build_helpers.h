#pragma once
// Small helpers of the scene builders.
#include "platform/scene.h"

namespace gm {

// Drawing order of the top-level panels that cover others: the settings screen over the
// start screen and the hub, the system screens (maintenance, update, ban, second session,
// sign-in lock) over everything.
constexpr int kSettingsScreen = 10;
constexpr int kSystemScreens = 20;

// A tap handler that reaches `target` only while it still exists.
template <class T, class F>
Fn tapto(const Ref<T>& target, F f) {
    return [target, f] {
        if (target) f(*target);
    };
}

}  // namespace gm
