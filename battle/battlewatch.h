#pragma once
// An observer of one battle's course: what the headless runner logs. The battle screen
// tells it of each action, hit, death, revival and the end; it never changes the battle.
namespace gm {

class hero;

class battlewatch {
public:
    virtual ~battlewatch() = default;
    // A unit takes its turn (not a turn lost to a stun); `ultimate` for a queued ultimate.
    virtual void acted(const hero& /*u*/, bool /*ultimate*/) {}
    // `target` lost `amount` health (negative: a damage-to-heal charge) to a hit of `index`.
    virtual void hit(const hero& /*target*/, const hero& /*attacker*/, float /*amount*/, int /*index*/) {}
    virtual void died(const hero& /*u*/) {}
    virtual void revived(const hero& /*u*/) {}
    // The battle ended for the player; the units are still there.
    virtual void ended(bool /*won*/) {}
};

}  // namespace gm
