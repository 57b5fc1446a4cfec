#pragma once
// A hero's two runes: 1 gives damage reduction once the hero is above level 100, 2 a
// damage boost above level 300; each rune level is worth 0.25 %.
#include <string>

#include "platform/scene.h"

namespace gm {

class runes : public Comp<runes> {
public:
    // Rune step: lvl div 50, 0 for every level below 50.
    static int getier(int index);
    // Rune cap, 50 per grade tier 1..8; 0 for any other value.
    static int getmax(int herograde);
    // Ores for the level after lvl: 10 x (lvl div 50) + 10.
    static int getcost(int lvl);
    // Whether a rune can be unlocked and raised at hero level herolvl: index 0 is rune 1
    // (from level 101), any other index rune 2 (from level 301).
    static bool isopen(int index, int herolvl);
    // The detail panel's percentage, "+0.25%" at level 1 .. "+100%" at 400, without the
    // rune's name text that follows it.
    static std::string getperctext(int lvl);

    // Fills the rune panel for roster slot `target`; built with the rune panel.
    void showui(int /*target*/) {}
};

}  // namespace gm
