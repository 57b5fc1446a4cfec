#pragma once
// Void artifacts: the kind tables. A kind 0..31 raises stat kind mod 4 (health, attack,
// defence, speed) at level kind div 4 by a fixed percentage; kinds outside 0..31 give
// nothing.
#include <string>
#include <vector>

#include "platform/scene.h"

namespace gm {

class voidz : public Comp<voidz> {
public:
    static constexpr int kinds = 32;

    // Stat of a kind, 0..3; a negative kind comes back unchanged.
    static int reducer(int kind);
    // Level of a kind, kind div 4; odd levels are drawn with a star.
    static int getlevel(int kind);
    // Frame grade: 0 for 0-7, 1 for 8-15, 2 for 16-23, 3 for 24-31, 0 otherwise.
    static int getier(int kind);
    // Percentage text of a kind of that stat, such as " +10%"; empty for any other kind.
    static std::string getstatshp(int kind);
    static std::string getstatsdps(int kind);
    static std::string getstatsdef(int kind);
    static std::string getstatsspd(int kind);
    // Percentage of a kind's own stat; 0 outside 0..31.
    static int getperc(int kind);
    // Battle factor on the matching stat, 1 + percentage / 100 in 32-bit floats.
    static float getfactor(int kind);
    // Sale price in ancient stones; 0 outside 0..31.
    static int getgsell(int kind);

    // The hero screen's artifact slot is drawn from account level 40.
    static bool slotopen(float level);
    // Whether the stock screen shows a kind at this account level.
    static bool kindopen(int kind, float level);

    std::vector<int> voidzowned = std::vector<int>(kinds, 0);   // player keys void/voidzowned<i>

    // Binds the stock labels after the load; built with the artifact screen.
    void dvfrvrs() {}
    // One more artifact of `kind` in the stock, written; built with the artifact screen.
    void addvoid(int /*kind*/) {}
    // Takes the selected hero's artifact back into the stock; built with the artifact screen.
    void unequipvoid() {}
    // Draws the artifact slot of roster slot `slot`; built with the artifact screen.
    void getvoidz(int /*slot*/) {}
};

}  // namespace gm
