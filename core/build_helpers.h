#pragma once
// Small helpers of the scene builders.
#include <functional>

#include "platform/scene.h"

namespace gm {

// Drawing order of the panels that cover others: the battle screen over the hub (it fills
// the screen, so the hub beneath cannot be used), what shows during a battle over it (the
// chat, the profile view, the siege boost choice, the load and connection panels), the
// settings screen over the start screen and the hub, the system screens (maintenance,
// update, ban, second session, sign-in lock) over everything.
constexpr int kBattleScreen = 5;
constexpr int kOverBattle = 6;
constexpr int kSettingsScreen = 10;
constexpr int kSystemScreens = 20;

// A piece of the hub drawn on its own over the battle screen, usable while a battle runs.
inline void overbattle(Object& o) {
    o.overrideSorting = true;
    o.sortingOrder = kOverBattle;
}

// A tap handler that reaches `target` only while it still exists.
template <class T, class F>
Fn tapto(const Ref<T>& target, F f) {
    return [target, f] {
        if (target) f(*target);
    };
}

// Runs `then` once, in the first frame its object is shown: a panel's first showing.
class firstshown : public Comp<firstshown> {
public:
    std::function<void()> then;
    void start() override {
        if (then) then();
    }
};

}  // namespace gm
