#pragma once
// The notices the progress trackers hear from the heroes, gear and battle folders and from
// the modes. Each is posted where the action happens, before what the action saves after it.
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

// The account: idle rewards collected during the tutorial; a level that opens a new reward
// band; a level-up as it goes to the boards; the level-ups saved and shown; the top level
// reached; the VIP points changed.
struct TutorialCollect {};
struct LevelBandReached {};
struct AccountLevelRanked {};
struct AccountLevelled {};
struct AccountLevelMax {};
struct VipChanged {};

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

// The modes. An idle stage's battle is set up; the idle collection credited at least one
// unit of idle time.
struct IdleBattleSetUp {};
struct IdleTimeCredited {};
// A run starts: a dungeon, a mine, a tower floor, a trial, a lair battle; the journey's
// hour is sped up.
struct DungeonStarted {};
struct MineStarted {};
struct TowerFloorStarted {};
struct TrialStarted {};
struct LairBattleStarted {};
struct JourneySpedUp {};
// A mine run ended at wave `wave`, before its ores and experience are saved.
struct MineWon {
    int wave;
};
// An idle stage was won and `stage` is the next one: `Won` at once, `Saved` once the
// stage and its board entry are written (not for the tutorial's first win).
struct IdleStageWon {
    int stage;
};
struct IdleStageSaved {
    int stage;
};
// A ladder's win, as its reward is paid: a tower floor, a cross battle, an ascension
// tower floor, a duel, a trial.
struct TowerFloorWon {};
struct XbattleWon {};
struct AscensionFloorWon {};
struct DuelWon {};
struct TrialWon {};
// A resource run or co-op battle ended: `Won` (or `Ended`) as it ends, with how far it
// went; `Paid` once its reward is in the wallet.
struct DungeonWon {
    int dungeon, waves;
};
struct DungeonPaid {};
struct DarkRiftWon {
    int phase;
};
struct DarkRiftPaid {};
struct RaidEnded {
    int phase;
};
struct RaidPaid {};
struct LairPaid {};
// The day's sign-in reward was claimed; an arena fight's lineups are in and it starts.
struct SignInClaimed {};
struct ArenaFightStarted {};
// A one-hero-army win rolled its three rewards, before the stage count is saved.
struct OneHeroArmyRolled {};
// `count` heroes summoned from a book whose summon meets new-player step `chainstep`
// (from the book table), before the summon count is saved.
struct HeroesSummoned {
    int chainstep, count;
};

}  // namespace gm
