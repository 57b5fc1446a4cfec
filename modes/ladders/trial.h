#pragma once
// The 60 trials.
#include <string>
#include <vector>

#include "battle/battlemode.h"
#include "platform/scene.h"

namespace gm {

class trial : public Comp<trial>, public battlemode {
public:
    static constexpr int modenumber = 9;   // its battles' `battletype`
    std::string datavalues;                                 // one character per trial
    std::vector<int> translator = std::vector<int>(60, 0);

    // Turns the stored text into the trial table; built with the trial screen.
    void transaltorf() {}
    // Adds the cleared trials' bonuses to the player's living units; built with the trials.
    void buffz() {}

    // Battle hand-back; built with the mode.
    void win() {}

    // Its battles on the battle screen.
    bool hires() const override { return true; }
    bool trialbonus() const override { return true; }
    void won(battlesys&) override { win(); }
};

}  // namespace gm
