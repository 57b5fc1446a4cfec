#pragma once
// What a battle mode adds to the plain battle: its set-up gates, its waves, and what it does
// with the outcome. A mode registers itself with the battle screen under its mode number
// (battlesys::addmode) when the Main scene is assembled; its values (round cap, music,
// labels, key chances, end animations) are its row of the mode table in battle.json.
// A number without a registered mode gets the plain path: no refill, hand-over or result.
namespace gm {

class battlesys;

class battlemode {
public:
    // What the mode did when the enemy team was beaten.
    enum class wave {
        none,    // no next wave: the battle is won
        added,   // the next wave is in `enemies` and the loop resumes
        held,    // the next wave waits for the player (the mode resumes the loop itself)
    };

    virtual ~battlemode() = default;

    // Set-up: whether a hired mercenary joins, whether the cleared trials' bonuses apply,
    // and whether this battle is a boss stage of a mode whose row has boss values.
    virtual bool hires() const { return false; }
    virtual bool trialbonus() const { return false; }
    virtual bool bossstage() const { return false; }
    // The battle is past the mode's first wave: a loss then ends as the row's `laterloss`.
    virtual bool laterwave() const { return false; }
    // The boss phase or wave the mode's boss scripts scale with.
    virtual int bossphase() const { return 0; }
    // The new player's first battle is still to be fought (asked of every plugged mode).
    virtual bool firstbattle() const { return false; }

    // The enemy team is beaten.
    virtual wave refill(battlesys&) { return wave::none; }
    // The player's team is beaten while the loop is not held: true when the mode takes
    // the battle over (it holds the loop and resumes it itself).
    virtual bool handover(battlesys&) { return false; }
    // The result, 1 s after the check; the screen is closed, the units still there.
    virtual void won(battlesys&) {}
    virtual void lost(battlesys&) {}
    // The player quits; the loss follows.
    virtual void quit(battlesys&) {}
};

}  // namespace gm
