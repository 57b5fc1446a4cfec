#pragma once
// The notices the progress trackers hear from the heroes, gear and battle folders. Each is
// posted where the action happens, before what the action saves after it.
namespace gm {

class battlesys;

// A paid hero level-up, upstar or transcend, after the tutorial.
struct HeroLevelled {};
struct HeroUpstarred {};
struct HeroTranscended {};

// A paid upgrade of one of a hero's four items, or of one of its two runes.
struct ItemUpgraded {};
struct RuneUpgraded {};

// Idle scrolls opened from the bag: `scroll` 0 Normal, 1 Magic, 2 Legendary. `Opening` comes
// before a single scroll is used and after all of them are; `Used` after a single one.
struct ScrollsOpening {
    int scroll;
};
struct ScrollUsed {
    int scroll;
};

// The lineup power changed: `Ranked` when it goes to the boards (after the tutorial), at
// once; `Changed` last, once the power is saved and shown.
struct PowerRanked {
    int power;
};
struct PowerChanged {};

// Heroes entered the roster from the catalogue (a ticket summon or a magic-book switch).
struct HeroesGained {};

// A battle's lineup is spawned: what other features add to the player's side goes in now
// (a hired mercenary, the cleared trials' bonuses), for modes that take them.
struct BattleLineup {
    battlesys& bm;
    bool hires, trialbonus;
};
// A battle ended; `hires`: its mode takes a hired mercenary. Heard before the mode's result.
struct BattleEnding {
    bool won, hires;
};
// A battle's result dropped an event key.
struct EventKeyDropped {};

}  // namespace gm
