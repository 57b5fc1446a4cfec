#pragma once
// Hold-to-repeat of the level-up, item upgrade and rune upgrade controls: pressing arms a
// 0.5 s countdown; while held, one step runs each time it reaches 0 and it restarts at
// 0.03 s, at most one step per frame. Steps during a hold change memory and the screen
// only; the owner saves once when the hold ends.
namespace gm {

struct HoldRepeat {
    float lvlupspam = 0;          // countdown to the next step, seconds
    bool lvlupspambool = false;   // held

    void press() {
        lvlupspam = 0.5f;
        lvlupspambool = true;
    }
    // Per frame: true when a step is due now.
    bool tick(float dt) {
        if (lvlupspambool && lvlupspam > 0) lvlupspam -= dt;
        if (lvlupspambool && lvlupspam <= 0) {
            lvlupspam = 0.03f;
            return true;
        }
        return false;
    }
    // Ends the hold; true when it was held (the owner then saves what changed).
    bool end() {
        if (!lvlupspambool) return false;
        lvlupspambool = false;
        return true;
    }
    bool held() const { return lvlupspambool; }
};

}  // namespace gm
